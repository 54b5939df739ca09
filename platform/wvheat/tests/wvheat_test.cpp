/*
 * Checks the temperature correction pair that turns a measured reading into an object's
 * temperature and back. Each test takes a table of atmospheric transmittance, either one of the
 * two generated files or a six-sample one built in memory, and passes it with an environment to
 * the forward or reverse call. The tests look at both the return code and the output value,
 * because a refused call has to leave the output as it was. Spoiled copies of the small table
 * cover the rejection paths, and one last test covers the log level.
 */
#include "tau_format.h"
#include "wvheat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// A file that cannot be opened yields an empty vector instead of an error, so a missing table
// first shows up as a failed size or return-code check in the test.
std::vector<unsigned char> readTable(const char *name)
{
    std::ifstream f(std::string(VELQUOR_RUNTIME_DIR) + "/tau_bin/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// A minimal valid table: 2 distances x 1 humidity x 1 air temperature.
std::vector<unsigned char> tinyTable(float tauFar = 0.5f)
{
    std::vector<unsigned char> t(wvheat::kTauHeaderBytes, 0);
    std::memcpy(t.data(), wvheat::kTauMagic, 8);
    const uint32_t u[] = {wvheat::kTauVersion, wvheat::kTauHeaderBytes};
    std::memcpy(t.data() + 8, u, 8);
    // Near the constant tau_gen writes for a 10 um band: 14387.77 / 10 = 1438.777.
    const float band = 1438.8f;
    std::memcpy(t.data() + 16, &band, 4);
    const uint32_t n[] = {2, 1, 1};
    std::memcpy(t.data() + 20, n, 12);
    // In file order: distances 0 and 10, humidity 0.5, air temperature 25, then one tau per
    // distance, 1 at 0 m and tauFar at 10 m. The last four bytes are therefore the far tau, which
    // the malformed-table test relies on.
    for (float v : {0.0f, 10.0f, 0.5f, 25.0f, 1.0f, tauFar}) {
        unsigned char b[4];
        std::memcpy(b, &v, 4);
        t.insert(t.end(), b, b + 4);
    }
    return t;
}

int forward(const wvheat_env &e, const std::vector<unsigned char> &t, float in, float &out)
{
    return enhance_distance_temp_correct(&e, t.data(), int32_t(t.size()), in, &out);
}

int reverse(const wvheat_env &e, const std::vector<unsigned char> &t, float in, float &out)
{
    return reverse_enhance_distance_temp_correct(&e, t.data(), int32_t(t.size()), in, &out);
}

class WvheatTables : public ::testing::Test
{
protected:
    std::vector<unsigned char> low = readTable("tau_low_gain.bin");
    std::vector<unsigned char> high = readTable("tau_high_gain.bin");
};

TEST_F(WvheatTables, GeneratedTablesExistAndDiffer)
{
    ASSERT_GT(low.size(), wvheat::kTauHeaderBytes);
    ASSERT_EQ(low.size(), high.size());
    // Both files share their axes and transmittances, which do not depend on wavelength. They
    // differ only in the band constant, 14387.77 / 10 against 14387.77 / 9, so equal bytes would
    // mean one band was written twice.
    EXPECT_NE(low, high);
    float r = 0.0f;
    const wvheat_env env{0.25f, 0.95f, 0.5f, 25.0f, 25.0f};
    EXPECT_EQ(forward(env, low, 40.0f, r), WVHEAT_OK);
    EXPECT_EQ(forward(env, high, 40.0f, r), WVHEAT_OK);
}

TEST_F(WvheatTables, EmissivityOneDistanceZeroIsExactIdentity)
{
    for (float hum : {0.0f, 0.5f, 1.0f})
        for (float ta : {-30.0f, 25.0f, 70.0f})
            for (float t : {-273.15f, -40.0f, 0.0f, 25.85f, 36.6f, 123.456f, 550.0f, 1800.0f}) {
                // With emissivity 1 at distance 0, neither air nor surroundings contribute. The
                // reflected temperature is set 10 degrees off the air so that a leak from either
                // would show.
                const wvheat_env env{0.0f, 1.0f, hum, ta, ta + 10.0f};
                for (const auto *tab : {&low, &high}) {
                    // Starts at -1, which is not among the inputs, so an output left unwritten
                    // cannot pass.
                    float f = -1.0f, r = -1.0f;
                    EXPECT_EQ(forward(env, *tab, t, f), WVHEAT_OK);
                    EXPECT_EQ(reverse(env, *tab, t, r), WVHEAT_OK);
                    // Exact equality is intended: a trip through radiance and back could change
                    // the last bits of the float.
                    EXPECT_EQ(f, t);
                    EXPECT_EQ(r, t);
                }
            }
}

TEST_F(WvheatTables, CallsInvertEachOther)
{
    // Covers distances between samples (3.3 m), at the last sample (100 m), past it (250 m) and
    // zero.
    const wvheat_env envs[] = {{0.25f, 0.95f, 0.5f, 25.0f, 25.0f},  {3.3f, 0.6f, 0.8f, 35.0f, 20.0f},
                               {50.0f, 0.3f, 0.2f, -10.0f, 0.0f},   {100.0f, 0.98f, 1.0f, 60.0f, 40.0f},
                               {250.0f, 0.75f, 0.4f, 15.0f, 30.0f}, {0.0f, 0.5f, 0.5f, 25.0f, 25.0f}};
    for (const auto &env : envs)
        for (float obj : {-20.0f, 0.0f, 25.0f, 37.0f, 150.0f, 600.0f}) {
            float measured = 0.0f, back = 0.0f;
            // Starts from an object temperature so that the measured value is one such an object
            // can produce. An arbitrary reading could lie below the background and be clamped,
            // which cannot be inverted.
            ASSERT_EQ(reverse(env, high, obj, measured), WVHEAT_OK);
            ASSERT_EQ(forward(env, high, measured, back), WVHEAT_OK);
            EXPECT_NEAR(back, obj, 0.02f) << "dist " << env.dist << " ems " << env.ems;
        }
}

TEST_F(WvheatTables, CorrectionIsPhysicallySensible)
{
    float near = 0.0f, far = 0.0f, blackNear = 0.0f;
    // A hot object seen through cooler air with emissivity < 1 is hotter than it looks, more so
    // from further away.
    ASSERT_EQ(forward({1.0f, 0.9f, 0.5f, 20.0f, 20.0f}, high, 200.0f, near), WVHEAT_OK);
    ASSERT_EQ(forward({80.0f, 0.9f, 0.5f, 20.0f, 20.0f}, high, 200.0f, far), WVHEAT_OK);
    // Emissivity 1 removes the reflected part and leaves only the air's effect, so the checks
    // below separate the two: 200 < blackNear < near < far.
    ASSERT_EQ(forward({1.0f, 1.0f, 0.5f, 20.0f, 20.0f}, high, 200.0f, blackNear), WVHEAT_OK);
    EXPECT_GT(blackNear, 200.0f);
    EXPECT_GT(near, blackNear);
    EXPECT_GT(far, near);
    // Humid air absorbs more.
    float dry = 0.0f, humid = 0.0f;
    ASSERT_EQ(forward({50.0f, 1.0f, 0.1f, 30.0f, 30.0f}, high, 100.0f, dry), WVHEAT_OK);
    ASSERT_EQ(forward({50.0f, 1.0f, 0.9f, 30.0f, 30.0f}, high, 100.0f, humid), WVHEAT_OK);
    EXPECT_GT(humid, dry);
    // An object colder than its surroundings is colder than it looks.
    float cold = 0.0f;
    ASSERT_EQ(forward({0.5f, 0.8f, 0.5f, 25.0f, 25.0f}, high, 0.0f, cold), WVHEAT_OK);
    EXPECT_LT(cold, 0.0f);
    // Object at the surroundings' temperature reads true whatever the emissivity.
    float same = 0.0f;
    // Object and surroundings radiate alike here, so any mix of the two gives the same reading.
    // Emissivity 0.4 still needs the full calculation, hence a tolerance and not exact equality.
    ASSERT_EQ(forward({0.0f, 0.4f, 0.5f, 25.0f, 25.0f}, high, 25.0f, same), WVHEAT_OK);
    EXPECT_NEAR(same, 25.0f, 1e-3f);
}

TEST_F(WvheatTables, BelowBackgroundIsHeldAtAbsoluteZero)
{
    float r = 0.0f;
    // At emissivity 0.1, nine tenths of the signal is reflected from 60 degree surroundings,
    // already more than a -50 degree reading accounts for. The object's share comes out negative,
    // so the result is held at the lowest temperature and, unlike with an error, still written.
    EXPECT_EQ(forward({0.0f, 0.1f, 0.5f, 25.0f, 60.0f}, high, -50.0f, r), WVHEAT_CLAMPED);
    EXPECT_FLOAT_EQ(r, -273.15f);
}

TEST(Wvheat, TableOutOfAxesUsesNearestSample)
{
    const auto t = tinyTable(0.5f);
    float a = 0.0f, b = 0.0f;
    ASSERT_EQ(forward({10.0f, 1.0f, 0.5f, 25.0f, 25.0f}, t, 80.0f, a), WVHEAT_OK);
    // The far sample must be reused, not extrapolated: the slope of -0.05 per metre would give a
    // tau of -49 at 1000 m.
    ASSERT_EQ(forward({1000.0f, 1.0f, 0.5f, 25.0f, 25.0f}, t, 80.0f, b), WVHEAT_OK);
    EXPECT_EQ(a, b);
    ASSERT_EQ(forward({5.0f, 1.0f, 0.5f, 25.0f, 25.0f}, t, 80.0f, b), WVHEAT_OK);
    EXPECT_LT(b, a); // halfway: tau 0.75, less correction than at tau 0.5
    EXPECT_GT(b, 80.0f);
}

TEST(Wvheat, BadArgumentsLeaveResultUntouched)
{
    const auto good = tinyTable();
    const wvheat_env env{1.0f, 0.9f, 0.5f, 25.0f, 25.0f};
    // One variable serves every call in this test, and the check at the end expects 7 still in it,
    // so a write by any refused call shows.
    float r = 7.0f;
    // Called directly because the forward helper takes references and cannot pass a null pointer.
    EXPECT_EQ(enhance_distance_temp_correct(nullptr, good.data(), int32_t(good.size()), 30.0f, &r),
              WVHEAT_ERR_ARG);
    EXPECT_EQ(enhance_distance_temp_correct(&env, good.data(), int32_t(good.size()), 30.0f, nullptr),
              WVHEAT_ERR_ARG);
    EXPECT_EQ(forward(env, good, NAN, r), WVHEAT_ERR_ARG);
    EXPECT_EQ(enhance_distance_temp_correct(&env, nullptr, 100, 30.0f, &r), WVHEAT_ERR_TABLE);
    EXPECT_EQ(enhance_distance_temp_correct(&env, good.data(), -5, 30.0f, &r), WVHEAT_ERR_TABLE);

    // In turn: emissivity 0, emissivity above 1, negative distance, NaN humidity, infinite air
    // temperature.
    for (const wvheat_env &bad : {wvheat_env{1, 0, 0.5f, 25, 25}, wvheat_env{1, 1.5f, 0.5f, 25, 25},
                                  wvheat_env{-1, 0.9f, 0.5f, 25, 25}, wvheat_env{1, 0.9f, NAN, 25, 25},
                                  wvheat_env{1, 0.9f, 0.5f, INFINITY, 25}})
        EXPECT_EQ(reverse(bad, good, 30.0f, r), WVHEAT_ERR_ENV);

    // A tau of 0 is a legal sample, so the table itself is accepted. At 10 m nothing of the object
    // reaches the camera and the forward call has nothing to recover, hence a separate code.
    auto opaque = tinyTable(0.0f);
    EXPECT_EQ(forward({10.0f, 0.9f, 0.5f, 25.0f, 25.0f}, opaque, 30.0f, r), WVHEAT_ERR_OPAQUE);
    EXPECT_EQ(r, 7.0f);
}

TEST(Wvheat, MalformedTablesAreRejected)
{
    const wvheat_env env{1.0f, 0.9f, 0.5f, 25.0f, 25.0f};
    struct Case {
        const char *what;
        void (*spoil)(std::vector<unsigned char> &);
    };
    const Case cases[] = {
        {"short", [](std::vector<unsigned char> &t) { t.resize(20); }},
        {"one byte missing", [](std::vector<unsigned char> &t) { t.pop_back(); }},
        {"one byte extra", [](std::vector<unsigned char> &t) { t.push_back(0); }},
        {"magic", [](std::vector<unsigned char> &t) { t[0] = 'X'; }},
        {"version", [](std::vector<unsigned char> &t) { t[8] = 9; }},
        {"zero axis", [](std::vector<unsigned char> &t) { std::memset(t.data() + 24, 0, 4); }},
        {"huge axis",
         [](std::vector<unsigned char> &t) {
             // 0x40000000 samples of 4 bytes make 2^32, which is 0 in 32 bits, so a length
             // computed that narrowly would lose this axis.
             const uint32_t n = 0x40000000;
             std::memcpy(t.data() + 20, &n, 4);
         }},
        {"axis not increasing",
         [](std::vector<unsigned char> &t) {
             const float d = 20.0f;
             std::memcpy(t.data() + 48, &d, 4);
         }},
        {"non-finite tau",
         [](std::vector<unsigned char> &t) {
             // Length and header stay correct, so only a look at the sample values can reject this
             // one.
             const float v = NAN;
             std::memcpy(t.data() + t.size() - 4, &v, 4);
         }},
    };
    for (const auto &c : cases) {
        auto t = tinyTable();
        c.spoil(t);
        float r = 7.0f;
        EXPECT_EQ(forward(env, t, 30.0f, r), WVHEAT_ERR_TABLE) << c.what;
        EXPECT_EQ(r, 7.0f) << c.what;
    }
}

TEST(Wvheat, LogRegisterReturnsPreviousLevel)
{
    const int before = wvheat_log_register(WVHEAT_LOG_WARN);
    // 99 is no known level. The next call shows that it was stored as off, and also puts back the
    // level found at the start.
    EXPECT_EQ(wvheat_log_register(99), WVHEAT_LOG_WARN);
    EXPECT_EQ(wvheat_log_register(before), WVHEAT_LOG_OFF);
}

} // namespace

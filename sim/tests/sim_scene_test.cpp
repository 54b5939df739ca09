// The default room scene: its objects read their temperatures, the noise is about 0.05 K and the
// same for the same seed, the cat walks slowly, and the streams carry exactly this scene.
#include "sim_test_util.h"
#include "thermal_scene.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using vqsim::kThermalScenePeriod;
using vqsim::ThermalScene;

struct Rendered {
    std::vector<uint8_t> words, yuyv;
    int w, h;
    Rendered(const ThermalScene &s, uint64_t frame, uint32_t seed)
        : words(size_t(s.width()) * s.height() * 2), yuyv(words.size()), w(s.width()), h(s.height())
    {
        s.render(frame, seed, words.data(), yuyv.data());
    }
    int word(int x, int y) const
    {
        const size_t i = size_t(y) * w + x;
        return words[2 * i] | words[2 * i + 1] << 8;
    }
    double kelvin(float u, float v) const { return word(int(u * w), int(v * h)) / 64.0; }
    int grey(float u, float v) const { return yuyv[2 * (size_t(int(v * h)) * w + int(u * w))]; }
};

double kelvinOf(const char *name, uint64_t frame)
{
    for (const auto &o : vqsim::thermalSceneObjects(frame))
        if (std::string(o.name) == name)
            return o.kelvin;
    ADD_FAILURE() << "no object " << name;
    return 0;
}

TEST(SimScene, ObjectsReadTheirTemperaturesAndGreyFollowsThem)
{
    for (const auto &[w, h] : {std::pair{256, 192}, std::pair{160, 120}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Rendered f(ThermalScene(w, h), 0, 1);
        for (const auto &o : vqsim::thermalSceneObjects(0))
            EXPECT_NEAR(f.kelvin(o.u, o.v), o.kelvin, 0.3) << o.name;
        // What a thermal picture of a room shows, in degrees Celsius.
        EXPECT_NEAR(kelvinOf("mug", 0) - 273.15, 60, 1);
        EXPECT_NEAR(kelvinOf("face", 0) - 273.15, 34, 1);
        EXPECT_LT(kelvinOf("window", 0) - 273.15, 10);
        EXPECT_NEAR(f.kelvin(0.9f, 0.1f) - 273.15, 22, 1.5); // the wall
        // The picture: hotter is brighter, chroma neutral.
        EXPECT_GT(f.grey(0.805f, 0.60f), f.grey(0.5f, 0.27f)); // mug over face
        EXPECT_GT(f.grey(0.5f, 0.27f), f.grey(0.9f, 0.1f));    // face over wall
        EXPECT_GT(f.grey(0.9f, 0.1f), f.grey(0.12f, 0.27f));   // wall over window
        for (size_t i = 1; i < f.yuyv.size(); i += 2)
            ASSERT_EQ(f.yuyv[i], 128);
    }
}

// Sensor noise: frames of one seed repeat exactly; two seeds differ by noise of 0.05 K each.
TEST(SimScene, NoiseIsAboutFiveHundredthsOfAKelvinAndFollowsTheSeed)
{
    const ThermalScene scene(256, 192);
    const Rendered a(scene, 3, 7), again(scene, 3, 7), b(scene, 3, 8), next(scene, 4, 7);
    EXPECT_EQ(a.words, again.words);
    EXPECT_EQ(a.yuyv, again.yuyv);
    EXPECT_NE(a.words, b.words);
    EXPECT_NE(a.words, next.words);
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = 0; y < 150; ++y) // above the floor the cat walks on
        for (int x = 0; x < 256; ++x) {
            const double d = (a.word(x, y) - b.word(x, y)) / 64.0;
            sum += d;
            sumSq += d * d;
            ++n;
        }
    const double mean = sum / n, sd = std::sqrt(sumSq / n - mean * mean);
    EXPECT_NEAR(mean, 0, 0.005);
    EXPECT_NEAR(sd, 0.05 * std::sqrt(2.0), 0.012); // the difference of two noises
}

TEST(SimScene, TheCatWalksSlowlyToAndFro)
{
    const ThermalScene scene(256, 192);
    const auto catAt = [](uint64_t n) { return vqsim::thermalSceneObjects(n).back(); };
    for (uint64_t n : {0u, 17u, 60u, 121u, 180u, 239u}) {
        const auto cat = catAt(n);
        EXPECT_NEAR(Rendered(scene, n, 1).kelvin(cat.u, cat.v), cat.kelvin, 0.3) << "frame " << n;
    }
    double longest = 0;
    for (uint64_t n = 0; n < kThermalScenePeriod; ++n)
        longest = std::max(longest, std::fabs(double(catAt(n + 1).u) - catAt(n).u) * 256);
    EXPECT_LT(longest, 1.1) << "pixels a frame";
    EXPECT_GT(std::fabs(catAt(kThermalScenePeriod / 4).u - catAt(0).u) * 256, 30);
    EXPECT_EQ(catAt(kThermalScenePeriod).u, catAt(0).u);
    // Where the cat was, the floor shows again half a walk later.
    const auto start = catAt(0);
    EXPECT_LT(Rendered(scene, kThermalScenePeriod / 2 + kThermalScenePeriod / 4, 1).kelvin(start.u, start.v),
              start.kelvin - 5);
}

// The cameras stream the room scene unless given a gradient scene; "seed" picks the noise.
TEST(SimScene, CamerasStreamTheRoomSceneByDefault)
{
    struct Case {
        const char *config;
        int width, height, tempOffset;
        uint32_t seed;
    };
    const Case cases[] = {
        {"w6", 256, 192, 256 * 192 * 2 + 2 * 256 * 2, 1},
        {R"([{"model":"w6","seed":42}])", 256, 192, 256 * 192 * 2 + 2 * 256 * 2, 42},
        {R"([{"model":"w5","seed":3}])", 160, 120, 160 * 120 * 2 + 2 * 160 * 2, 3},
        {"w6max", 256, 192, 256 * 192 * 2, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config);
        ASSERT_EQ(velquor_sim_reset(c.config), 0);
        const int id = firstDeviceId();
        const ThermalScene scene(c.width, c.height);
        for (uint64_t n : {0u, 9u}) {
            const Rendered want(scene, n, c.seed);
            std::vector<uint8_t> frame(size_t(c.tempOffset) + want.words.size());
            ASSERT_EQ(velquor_sim_render_frame(id, 0, n, frame.data(), frame.size()), long(frame.size()));
            EXPECT_TRUE(std::equal(want.yuyv.begin(), want.yuyv.end(), frame.begin())) << "picture " << n;
            EXPECT_TRUE(std::equal(want.words.begin(), want.words.end(), frame.begin() + c.tempOffset))
                << "words " << n;
        }
        char json[4096];
        velquor_sim_describe(json, sizeof json);
        EXPECT_NE(std::strstr(json, ("\"scene\":{\"seed\":" + std::to_string(c.seed) + "}").c_str()), nullptr)
            << json;
    }
    // A gradient scene, given by its keys, still means what it always meant.
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6","scene":{"hot_k":380}}])"), 0);
    std::vector<uint8_t> frame(197632);
    ASSERT_EQ(velquor_sim_render_frame(firstDeviceId(), 0, 5, frame.data(), frame.size()),
              long(frame.size()));
    const size_t hot = size_t(192 / 3) * 256 + 256 * 3 / 4;
    const uint8_t *words = frame.data() + 256 * 192 * 2 + 2 * 256 * 2;
    EXPECT_EQ(words[2 * hot] | words[2 * hot + 1] << 8, 380 << 6);
    EXPECT_EQ(words[0] | words[1] << 8, 293 << 6);
    EXPECT_LT(velquor_sim_reset(R"([{"model":"w6","seed":-1}])"), 0);
    EXPECT_LT(velquor_sim_reset(R"([{"model":"w6","seed":"x"}])"), 0);
}

} // namespace

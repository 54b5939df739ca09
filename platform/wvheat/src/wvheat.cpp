/*
 * Both public conversions run through one routine, correct, which takes the direction as a flag.
 * Each call parses the caller's table into a view on that buffer, validates the environment,
 * interpolates a transmittance and mixes band radiances in double precision. The checks run in the
 * order arguments, table layout, environment, table cells, so with several faults the first
 * decides the return code. Between calls only the log level and the last printed message are kept.
 */
#include "wvheat.h"

#include "tau_format.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

// readU32 and readF32 copy file bytes without swapping them.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "table reader assumes a little-endian host");
static_assert(sizeof(float) == 4, "tables hold 32-bit floats");

namespace
{

constexpr double kZeroCelsius = 273.15;

std::atomic<int> g_logLevel{WVHEAT_LOG_OFF};

// A broken table or environment is seen at every call; repeat the same message only once.
void logMessage(int level, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void logMessage(int level, const char *fmt, ...)
{
    // The level guards no other data, so relaxed order is enough. WVHEAT_LOG_OFF is above the
    // level of every message, so nothing passes it.
    if (level < g_logLevel.load(std::memory_order_relaxed))
        return;
    char buf[200];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);

    // Only the latest message is remembered, so two messages that alternate are both printed each
    // time. The mutex covers the comparison, the copy and the output together.
    static std::mutex mutex;
    static char last[sizeof buf];
    std::lock_guard<std::mutex> lock(mutex);
    if (std::strcmp(last, buf) == 0)
        return;
    std::memcpy(last, buf, sizeof buf);
    std::printf("wvheat: %s\n", buf);
    std::fflush(stdout);
}

uint32_t readU32(const unsigned char *p)
{
    // Copied bytewise because the caller's buffer need not be aligned for 32-bit access.
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

float readF32(const unsigned char *p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A view into the caller's table that owns nothing, so it must not outlive the call.
struct Axis {
    const unsigned char *data = nullptr;
    uint32_t count = 0;
    float at(uint32_t i) const { return readF32(data + 4 * size_t(i)); }
};

struct TauTable {
    double band = 0.0;
    Axis dist, hum, ta;
    const unsigned char *values = nullptr;
};

// Equal neighbours are refused as well, since locate divides by the difference of two adjacent
// samples.
bool axisValid(const Axis &a)
{
    float prev = 0.0f;
    for (uint32_t i = 0; i < a.count; ++i) {
        const float v = a.at(i);
        if (!std::isfinite(v) || (i > 0 && !(v > prev)))
            return false;
        prev = v;
    }
    return true;
}

// Checks the header and every length against the buffer before anything else is read.
bool parseTable(const void *table, int32_t len, TauTable &out)
{
    // Negative lengths stop here too, so the later cast to uint64_t cannot turn one into a huge
    // size.
    if (!table || len < int32_t(wvheat::kTauHeaderBytes)) {
        logMessage(WVHEAT_LOG_ERROR, "correction table missing or too short (%d bytes)", int(len));
        return false;
    }
    const auto *p = static_cast<const unsigned char *>(table);
    if (std::memcmp(p, wvheat::kTauMagic, sizeof wvheat::kTauMagic) != 0 ||
        readU32(p + wvheat::kOffVersion) != wvheat::kTauVersion ||
        readU32(p + wvheat::kOffHeaderBytes) != wvheat::kTauHeaderBytes) {
        logMessage(WVHEAT_LOG_ERROR, "correction table: unknown format");
        return false;
    }
    const float band = readF32(p + wvheat::kOffBand);
    const uint32_t nd = readU32(p + wvheat::kOffNDist);
    const uint32_t nh = readU32(p + wvheat::kOffNHum);
    const uint32_t nt = readU32(p + wvheat::kOffNTa);
    const auto axisOk = [](uint32_t n) { return n >= 1 && n <= wvheat::kTauMaxAxis; };
    if (!std::isfinite(band) || band <= 0.0f || !axisOk(nd) || !axisOk(nh) || !axisOk(nt)) {
        logMessage(WVHEAT_LOG_ERROR, "correction table: bad header");
        return false;
    }
    // With each count at most 4096 the product stays within 2^36, so 64 bits cannot overflow.
    // Counts 2, 3 and 4 give 24 cells and 48 + 4 * (9 + 24) = 180 bytes.
    const uint64_t cells = uint64_t(nd) * nh * nt;
    const uint64_t expected = wvheat::kTauHeaderBytes + 4 * (uint64_t(nd) + nh + nt + cells);
    if (cells > wvheat::kTauMaxCells || expected != uint64_t(len)) {
        logMessage(WVHEAT_LOG_ERROR, "correction table: %d bytes, header asks for %llu", int(len),
                   static_cast<unsigned long long>(expected));
        return false;
    }
    // From here out is being filled; if an axis then fails its check, the caller must discard it.
    const unsigned char *q = p + wvheat::kTauHeaderBytes;
    out.band = band;
    out.dist = {q, nd};
    q += 4 * size_t(nd);
    out.hum = {q, nh};
    q += 4 * size_t(nh);
    out.ta = {q, nt};
    q += 4 * size_t(nt);
    out.values = q;
    if (!axisValid(out.dist) || !axisValid(out.hum) || !axisValid(out.ta)) {
        logMessage(WVHEAT_LOG_ERROR, "correction table: axis not strictly increasing");
        return false;
    }
    return true;
}

// Lower sample index and fraction toward the next one; clamped to the axis ends.
void locate(const Axis &a, float v, uint32_t &i, float &f)
{
    i = 0;
    f = 0.0f;
    // A single sample, or a value at or below the first one, yields index 0 with fraction 0.
    if (a.count < 2 || !(v > a.at(0)))
        return;
    if (v >= a.at(a.count - 1)) {
        i = a.count - 1;
        return;
    }
    // Bisection keeps this bracket until lo and hi are neighbours. On an axis 0, 10, 50 with v =
    // 20, mid is 1 and becomes lo, and f = (20 - 10) / (50 - 10) = 0.25.
    uint32_t lo = 0, hi = a.count - 1; // a[lo] < v < a[hi]
    while (hi - lo > 1) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (a.at(mid) <= v)
            lo = mid;
        else
            hi = mid;
    }
    i = lo;
    f = (v - a.at(lo)) / (a.at(hi) - a.at(lo));
}

// The a + (b - a) f form keeps equal neighbours exact, so a row of 1.0 stays exactly 1.0.
float lerp(float a, float b, float f)
{
    return f == 0.0f ? a : a + (b - a) * f;
}

bool transmittance(const TauTable &t, const wvheat_env &env, double &tau)
{
    uint32_t id, ih, it;
    float fd, fh, ft;
    locate(t.dist, env.dist, id, fd);
    locate(t.hum, env.hum, ih, fh);
    locate(t.ta, env.ta, it, ft);
    // At fraction 0 the upper neighbour is the sample itself, which keeps the index inside the
    // table when locate returns the last sample.
    const uint32_t jd = fd > 0.0f ? id + 1 : id;
    const uint32_t jh = fh > 0.0f ? ih + 1 : ih;
    const uint32_t jt = ft > 0.0f ? it + 1 : it;
    const auto cell = [&](uint32_t d, uint32_t h, uint32_t a) {
        // Air temperature varies fastest. With 3 humidity and 4 air samples, cell (1, 2, 3) is (1
        // * 3 + 2) * 4 + 3 = 23.
        const size_t idx = (size_t(d) * t.hum.count + h) * t.ta.count + a;
        return readF32(t.values + 4 * idx);
    };
    const float v[8] = {cell(id, ih, it), cell(id, ih, jt), cell(id, jh, it), cell(id, jh, jt),
                        cell(jd, ih, it), cell(jd, ih, jt), cell(jd, jh, it), cell(jd, jh, jt)};
    // parseTable does not look at the cell values, so those used by this call are tested here.
    for (float x : v) {
        if (!std::isfinite(x)) {
            logMessage(WVHEAT_LOG_ERROR, "correction table: non-finite transmittance");
            return false;
        }
    }
    // Reduces the eight corners along air temperature first, then humidity, then distance.
    const float a = lerp(lerp(v[0], v[1], ft), lerp(v[2], v[3], ft), fh);
    const float b = lerp(lerp(v[4], v[5], ft), lerp(v[6], v[7], ft), fh);
    const float r = lerp(a, b, fd);
    tau = r < 0.0f ? 0.0 : (r > 1.0f ? 1.0 : double(r));
    return true;
}

double radiance(double band, double celsius)
{
    const double k = celsius + kZeroCelsius;
    // Absolute zero and below radiate nothing; this also keeps the division away from k = 0.
    if (k <= 0.0)
        return 0.0;
    return 1.0 / std::expm1(band / k); // expm1 -> inf for tiny k, giving 0
}

// Returns kelvin.
double temperatureOf(double band, double w)
{
    // Inverse of radiance: w = 1 / (exp(B / T) - 1) solved for T. The negated test also sends NaN
    // to 0.
    if (!(w > 0.0))
        return 0.0;
    return band / std::log1p(1.0 / w);
}

// Humidity and the two temperatures need only be finite, because locate holds humidity and air
// temperature to the table's ends.
bool envValid(const wvheat_env &e)
{
    if (!std::isfinite(e.dist) || !std::isfinite(e.ems) || !std::isfinite(e.hum) || !std::isfinite(e.ta) ||
        !std::isfinite(e.tu) || e.dist < 0.0f || !(e.ems > 0.0f) || e.ems > 1.0f) {
        logMessage(WVHEAT_LOG_WARN, "environment rejected: dist %g ems %g hum %g ta %g tu %g", double(e.dist),
                   double(e.ems), double(e.hum), double(e.ta), double(e.tu));
        return false;
    }
    return true;
}

int correct(const wvheat_env *envp, const void *table, int32_t len, float temp, float *result, bool reverse)
{
    if (!envp || !result || !std::isfinite(temp)) {
        logMessage(WVHEAT_LOG_WARN, "invalid argument");
        return WVHEAT_ERR_ARG;
    }
    TauTable t;
    if (!parseTable(table, len, t))
        return WVHEAT_ERR_TABLE;
    const wvheat_env env = *envp;
    if (!envValid(env))
        return WVHEAT_ERR_ENV;
    double tau = 0.0;
    if (!transmittance(t, env, tau))
        return WVHEAT_ERR_TABLE;
    // Returning early spares temp the trip through radiance and back, whose rounding could change
    // its last bits.
    if (env.ems == 1.0f && tau == 1.0) {
        *result = temp;
        return WVHEAT_OK;
    }
    // The forward direction divides by tau, so zero must stop here; the reverse direction is
    // refused alike.
    if (tau <= 0.0) {
        logMessage(WVHEAT_LOG_WARN, "transmittance 0 at distance %g", double(env.dist));
        return WVHEAT_ERR_OPAQUE;
    }
    const double e = env.ems;
    // The three weights add up to 1. With tau 0.9 and emissivity 0.95 the object gets 0.855, the
    // surroundings 0.045 and the air 0.1.
    const double background =
        tau * (1.0 - e) * radiance(t.band, env.tu) + (1.0 - tau) * radiance(t.band, env.ta);
    const double w = radiance(t.band, temp);
    double out;
    if (reverse) {
        out = tau * e * w + background;
    } else {
        out = (w - background) / (tau * e);
        // Only the forward direction can go negative, as it subtracts the background. The reverse
        // sum has no negative terms, and a sum of 0 becomes absolute zero with WVHEAT_OK.
        if (!(out > 0.0)) {
            *result = float(-kZeroCelsius);
            logMessage(WVHEAT_LOG_DEBUG, "%g C is below the background, held at absolute zero", double(temp));
            return WVHEAT_CLAMPED;
        }
    }
    *result = float(temperatureOf(t.band, out) - kZeroCelsius);
    return WVHEAT_OK;
}

} // namespace

extern "C" {

int wvheat_log_register(int level)
{
    if (level < WVHEAT_LOG_DEBUG || level > WVHEAT_LOG_OFF)
        level = WVHEAT_LOG_OFF;
    // A single exchange, so concurrent callers each get the level they actually replaced.
    return g_logLevel.exchange(level);
}

int enhance_distance_temp_correct(const wvheat_env *env, const void *table, int32_t table_len, float temp,
                                  float *result)
{
    return correct(env, table, table_len, temp, result, false);
}

int reverse_enhance_distance_temp_correct(const wvheat_env *env, const void *table, int32_t table_len,
                                          float temp, float *result)
{
    return correct(env, table, table_len, temp, result, true);
}

} // extern "C"

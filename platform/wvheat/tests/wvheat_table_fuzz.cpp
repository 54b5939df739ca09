// Correction tables come from disk: any bytes must be rejected or read within bounds.
//
// A table file is a header and then exactly as many samples as the header's counts ask for, so raw
// bytes almost never get past the length check. The input therefore describes a table, which the
// harness writes out in the file's layout (wvheat.h) and hands over with the input's environment:
//   offset  size
//        0     4  f32 band constant
//        4     3  sample counts of distance, humidity and air temperature, each 1 + byte % 16
//        7     1  flags: bit 0 the axes' samples as given (otherwise each sample is the previous one
//                 plus the given value's magnitude); bits 1-2 the file 0 exact, 1 a byte short,
//                 2 a sample long, 3 with a header count one more than written; bit 3 another
//                 format version; bit 4 another header size
//        8    20  environment: f32 distance, emissivity, humidity, air and reflected temperature
//       28     4  f32 temperature to correct
//       32        f32 samples: the three axes, then the cells, taken in turn from the rest of the
//                 input (again from its start when it runs out, 0 when there is none)
#include "wvheat.h"

#include "tau_format.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{

constexpr size_t kControl = 32;

float f32At(const uint8_t *p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

void put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    std::memcpy(out.data() + at, &v, 4);
}

void putF32(std::vector<uint8_t> &out, float v)
{
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

void check(const wvheat_env &env, const std::vector<uint8_t> &table, float t)
{
    const auto len = int32_t(table.size());
    float r = 0.0f;
    const int rc = enhance_distance_temp_correct(&env, table.data(), len, t, &r);
    if (rc >= 0 && std::isnan(r))
        std::abort();
    reverse_enhance_distance_temp_correct(&env, table.data(), len, t, &r);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kControl)
        return 0;
    const uint32_t counts[3] = {1u + data[4] % 16u, 1u + data[5] % 16u, 1u + data[6] % 16u};
    const uint8_t flags = data[7];
    const uint8_t *samples = data + kControl;
    const size_t nsamples = (size - kControl) / 4;
    size_t next = 0;
    const auto sample = [&] { return nsamples ? f32At(samples + 4 * (next++ % nsamples)) : 0.0f; };

    std::vector<uint8_t> table(wvheat::kTauHeaderBytes, 0);
    std::memcpy(table.data(), wvheat::kTauMagic, sizeof wvheat::kTauMagic);
    put32(table, wvheat::kOffVersion, flags & 8 ? wvheat::kTauVersion + 1 : wvheat::kTauVersion);
    put32(table, wvheat::kOffHeaderBytes, flags & 16 ? wvheat::kTauHeaderBytes + 4 : wvheat::kTauHeaderBytes);
    std::memcpy(table.data() + wvheat::kOffBand, data, 4);
    const size_t countAt[3] = {wvheat::kOffNDist, wvheat::kOffNHum, wvheat::kOffNTa};
    const int length = flags >> 1 & 3;
    for (int a = 0; a < 3; ++a)
        put32(table, countAt[a], counts[a] + (length == 3 && a == 0 ? 1 : 0));
    for (uint32_t n : counts) {
        float v = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            const float s = sample();
            v = flags & 1 ? s : (i == 0 ? s : v + std::fabs(s));
            putF32(table, v);
        }
    }
    for (uint32_t i = 0; i < counts[0] * counts[1] * counts[2]; ++i)
        putF32(table, sample());
    if (length == 1)
        table.pop_back();
    else if (length == 2)
        putF32(table, 0.5f);

    wvheat_env own;
    std::memcpy(&own, data + 8, sizeof own);
    static_assert(sizeof own == 20, "five floats");
    const float temp = f32At(data + 28);
    check(own, table, temp);
    static const wvheat_env envs[] = {{0.0f, 1.0f, 0.5f, 25.0f, 25.0f},
                                      {7.3f, 0.6f, 0.3f, -12.0f, 40.0f},
                                      {1e6f, 0.01f, 2.0f, 500.0f, -300.0f}};
    for (const auto &env : envs)
        for (float t : {-273.15f, 25.85f, 1e4f, temp})
            check(env, table, t);
    return 0;
}

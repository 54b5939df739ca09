// Writes the two correction tables, tau_low_gain.bin and tau_high_gain.bin, into the folder given
// as the only argument. Run by the build; the layout is described in wvheat.h.
//
// Transmittance follows the two-band water-vapour model widely used for LWIR cameras:
//   h2o = rh * exp(1.5587 + 0.06939 t - 0.00027816 t^2 + 0.00000068455 t^3)
//   tau = X exp(-sqrt(d) (a1 + b1 sqrt(h2o))) + (1 - X) exp(-sqrt(d) (a2 + b2 sqrt(h2o)))
// clamped to [0, 1], with exactly 1 at distance 0.

#include "tau_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr double kC2 = 14387.77; // second radiation constant, um K

double transmittance(double d, double rh, double t)
{
    if (d <= 0.0)
        return 1.0;
    constexpr double X = 1.9, a1 = 0.006569, a2 = 0.01262, b1 = -0.002276, b2 = -0.00667;
    const double h2o = rh * std::exp(1.5587 + 0.06939 * t - 0.00027816 * t * t + 0.00000068455 * t * t * t);
    const double sd = std::sqrt(d), sh = std::sqrt(h2o);
    const double tau = X * std::exp(-sd * (a1 + b1 * sh)) + (1.0 - X) * std::exp(-sd * (a2 + b2 * sh));
    return tau < 0.0 ? 0.0 : (tau > 1.0 ? 1.0 : tau);
}

void putU32(std::vector<unsigned char> &out, size_t at, uint32_t v)
{
    std::memcpy(out.data() + at, &v, 4);
}

void putF32(std::vector<unsigned char> &out, float v)
{
    unsigned char b[4];
    std::memcpy(b, &v, 4);
    out.insert(out.end(), b, b + 4);
}

std::vector<unsigned char> buildTable(double wavelengthUm)
{
    std::vector<float> dist, hum, ta;
    for (int i = 0; i <= 40; ++i)
        dist.push_back(0.25f * float(i)); // 0 .. 10 m
    for (int m = 11; m <= 30; ++m)
        dist.push_back(float(m));
    for (int m = 35; m <= 100; m += 5)
        dist.push_back(float(m));
    for (int i = 0; i <= 20; ++i)
        hum.push_back(0.05f * float(i));
    for (int c = -40; c <= 80; c += 5)
        ta.push_back(float(c));

    std::vector<unsigned char> out(wvheat::kTauHeaderBytes, 0);
    std::memcpy(out.data(), wvheat::kTauMagic, sizeof wvheat::kTauMagic);
    putU32(out, wvheat::kOffVersion, wvheat::kTauVersion);
    putU32(out, wvheat::kOffHeaderBytes, wvheat::kTauHeaderBytes);
    const float band = float(kC2 / wavelengthUm);
    std::memcpy(out.data() + wvheat::kOffBand, &band, 4);
    putU32(out, wvheat::kOffNDist, uint32_t(dist.size()));
    putU32(out, wvheat::kOffNHum, uint32_t(hum.size()));
    putU32(out, wvheat::kOffNTa, uint32_t(ta.size()));
    for (const auto *axis : {&dist, &hum, &ta})
        for (float v : *axis)
            putF32(out, v);
    for (float d : dist)
        for (float h : hum)
            for (float t : ta)
                putF32(out, float(transmittance(d, h, t)));
    return out;
}

bool writeFile(const std::string &path, const std::vector<unsigned char> &bytes)
{
    const std::string tmp = path + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::perror(tmp.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // The high-gain range (scene temperatures) sits at the band centre; hot targets of the low-gain
    // range put more of their radiance toward the short end of the 8-14 um band.
    const bool ok = writeFile(dir + "/tau_high_gain.bin", buildTable(10.0)) &&
                    writeFile(dir + "/tau_low_gain.bin", buildTable(9.0));
    return ok ? 0 : 1;
}

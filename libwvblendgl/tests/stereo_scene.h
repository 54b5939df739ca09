#pragma once
// A synthetic dual-camera rig: a calibration record and the projection of 3-D points into both cameras.

#include "rectify.h"

#include <array>
#include <cmath>
#include <vector>

namespace stereo_scene
{

struct Rig {
    std::array<double, 24> calib{};
};

// Visible 640 x 480 (f 500), infrared 160 x 120 (f 130), both with barrel distortion, a small rotation
// between them and a baseline of 4 cm along x (sign chosen by tx).
inline Rig makeRig(double tx, double ty = 0.002)
{
    Rig rig;
    const double om[3] = {0.01, -0.02, 0.005};
    double R[9];
    wvblend::rotationFromVector(om, R);
    for (int i = 0; i < 9; ++i)
        rig.calib[i] = R[i];
    rig.calib[9] = tx;
    rig.calib[10] = ty;
    rig.calib[11] = 0.001;
    rig.calib[12] = 500;
    rig.calib[13] = 130;
    rig.calib[14] = -0.05;
    rig.calib[15] = -0.02;
    rig.calib[16] = 322;
    rig.calib[17] = 236;
    rig.calib[18] = 81;
    rig.calib[19] = 58;
    rig.calib[20] = 640;
    rig.calib[21] = 480;
    rig.calib[22] = 160;
    rig.calib[23] = 120;
    return rig;
}

struct Pixel {
    double x, y;
};

inline Pixel projectPoint(const wvblend::CameraModel &c, const double P[3])
{
    const double x = P[0] / P[2], y = P[1] / P[2];
    const double d = 1 + c.k1 * (x * x + y * y);
    return {c.f * d * x + c.cx, c.f * d * y + c.cy};
}

struct Point {
    Pixel visible;  // in the visible camera adapted to the output size
    Pixel infrared; // in the infrared camera adapted to the infrared size
};

// Points of the rectified visible view at depth z (in the rectified frame), projected into both cameras.
inline std::vector<Point> scenePoints(const wvblend::RectifyInfo &info, const double *calib, double z,
                                      const std::vector<Pixel> &outputPixels)
{
    std::vector<Point> pts;
    for (const Pixel &o : outputPixels) {
        const double u = (o.x - info.cxOut) / info.F, v = (o.y - info.cyOut) / info.F;
        const double rect[3] = {u * z, v * z, z};
        double P[3]; // visible frame: Rv^T * rect
        for (int i = 0; i < 3; ++i)
            P[i] = info.Rv[i] * rect[0] + info.Rv[3 + i] * rect[1] + info.Rv[6 + i] * rect[2];
        double Q[3]; // infrared frame: R * P + T
        for (int i = 0; i < 3; ++i)
            Q[i] = calib[i * 3] * P[0] + calib[i * 3 + 1] * P[1] + calib[i * 3 + 2] * P[2] + calib[9 + i];
        pts.push_back({projectPoint(info.visible, P), projectPoint(info.infrared, Q)});
    }
    return pts;
}

inline double baseline(const double *calib)
{
    return std::sqrt(calib[9] * calib[9] + calib[10] * calib[10] + calib[11] * calib[11]);
}

// n output pixels on a diagonal line: (x0 + i dx, y0 + i dy).
inline std::vector<Pixel> diagonal(int n, double x0, double y0, double dx, double dy)
{
    std::vector<Pixel> line;
    for (int i = 0; i < n; ++i)
        line.push_back({x0 + dx * i, y0 + dy * i});
    return line;
}

// scenePoints at the depth the rectified pair sees at disparity d.
inline std::vector<Point> pointsAtDisparity(const wvblend::RectifyInfo &info, const double *calib, int d,
                                            const std::vector<Pixel> &outputPixels)
{
    return scenePoints(info, calib, info.F * baseline(calib) / d, outputPixels);
}

} // namespace stereo_scene

/*
 * Computes, on the CPU, tables that give the infrared and visible source position of each output
 * pixel. buildStereoMaps drives the work: computeGeometry validates the calibration, turns both
 * cameras to a common orientation and picks an output camera covering their shared view, then
 * remapPoint traces output pixels back into each source. Visible positions pass through a table
 * with a margin on all sides, are resampled through the alignment affine into a table lengthened
 * along the baseline, and selectDisparity copies an output-sized window from that. An unusable
 * calibration gives plain scaling instead. Matrices are row-major and pixel centres lie at whole
 * numbers, so an image spans -0.5 to size - 0.5.
 */
#include "rectify.h"

#include <algorithm>
#include <cmath>

namespace wvblend
{

void Map::setSource(int cols, int rows)
{
    srcCols_ = cols;
    srcRows_ = rows;
}

// Needs setSource() and the final entries first. With 640 columns, x must lie strictly between
// -0.5 and 639.5; a NaN or the -1e9 marker fails the comparisons and gives 0.
void Map::updateMask()
{
    mask_.assign(static_cast<std::size_t>(rows()) * cols(), 0);
    const float xmin = -0.5f, ymin = -0.5f;
    const float xmax = srcCols_ - 0.5f, ymax = srcRows_ - 0.5f;
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c) {
            const float *e = at(r, c);
            mask_[static_cast<std::size_t>(r) * cols() + c] =
                (e[0] > xmin && e[0] < xmax && e[1] > ymin && e[1] < ymax) ? 1 : 0;
        }
}

// Truncates and clamps to [0, n - 1]. With n = 640, 5.9 gives 5, 700 gives 639 and -0.5 gives 0;
// NaN fails the first comparison and also gives 0.
static int32_t toIndex(float v, int n)
{
    // Non-finite and far-off values must never reach a float-to-int conversion.
    if (!(v > -1.0f))
        return 0;
    if (v >= static_cast<float>(n - 1))
        return n - 1;
    return std::max(0, static_cast<int32_t>(v));
}

// Entries without a source pixel become valid border indices here too, so mask() is what tells
// them apart.
std::vector<int32_t> Map::packed(int cols, int rows) const
{
    std::vector<int32_t> out(size());
    const float *src = data();
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
        out[i] = toIndex(src[i], cols);
        out[i + 1] = toIndex(src[i + 1], rows);
    }
    return out;
}

void RectifiedMap::selectDisparity(int d)
{
    // Column j of the full map stands for output x = j - offset. For d = 30, offset 0 reads x = c
    // + 30, while offset 200 starts at column c + 170, which is x = c - 30. A d outside [0,
    // kMargin] would read past the full map.
    const int k = offset == 0 ? d : kMargin - d;
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c) {
            const float *e = horizontal ? full.at(r, c + k) : full.at(r + k, c);
            float *o = at(r, c);
            o[0] = e[0];
            o[1] = e[1];
        }
    // The window now holds other entries, so the old mask no longer matches.
    updateMask();
}

// ---- geometry helpers (double precision) ----

namespace
{

struct V3 {
    double x, y, z;
};

V3 mul(const double m[9], V3 v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// Multiplies by the transpose, which for a rotation is the inverse.
V3 mulT(const double m[9], V3 v)
{
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

// out must not overlap a or b, since it is written while both are still being read.
void matMul(const double a[9], const double b[9], double out[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
}

void transpose(const double a[9], double out[9])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[j * 3 + i] = a[i * 3 + j];
}

double norm(V3 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool finite(double v)
{
    return std::isfinite(v);
}

// Rectified normalized coordinates of a camera's undistorted normalized point.
bool project(const double R[9], double x, double y, double &px, double &py)
{
    V3 p = mul(R, {x, y, 1.0});
    // The negated comparison also rejects a NaN.
    if (!(std::fabs(p.z) > 1e-12))
        return false;
    px = p.x / p.z;
    py = p.y / p.z;
    return finite(px) && finite(py);
}

// Jacobian of the distortion (x, y) -> (x, y) * (1 + k1 r^2).
void distortJacobian(double k1, double x, double y, double J[4])
{
    // Order is dxd/dx, dxd/dy, dyd/dx, dyd/dy; the matrix is symmetric, so J[1] equals J[2].
    const double r2 = x * x + y * y;
    J[0] = 1 + k1 * r2 + 2 * k1 * x * x;
    J[1] = 2 * k1 * x * y;
    J[2] = 2 * k1 * x * y;
    J[3] = 1 + k1 * r2 + 2 * k1 * y * y;
}

struct Window {
    double xmin, xmax, ymin, ymax;
};

enum class Bound { XMin, XMax, YMin, YMax };

// One bound of a distorted camera's valid window, by following the edge to the extreme of the
// rectified coordinate.
bool followEdge(const CameraModel &c, const double R[9], Bound which, double &result)
{
    // The outer pixel borders in distorted normalized coordinates. With f = 500, cx = 319.5 and
    // 640 columns, left is -0.64 and right is 0.64.
    const double left = (-0.5 - c.cx) / c.f, top = (-0.5 - c.cy) / c.f;
    const double right = (c.cols - 0.5 - c.cx) / c.f, bottom = (c.rows - 0.5 - c.cy) / c.f;
    const bool alongX = which == Bound::YMin || which == Bound::YMax; // the edge runs along x
    const double fixed = which == Bound::XMin   ? left
                         : which == Bound::XMax ? right
                         : which == Bound::YMin ? top
                                                : bottom;
    // A lower bound climbs to the largest value along its edge and an upper bound descends to the
    // smallest, so the window takes the innermost point of a curved edge.
    const double sign = (which == Bound::XMin || which == Bound::YMin) ? 1.0 : -1.0;
    double pos = 0.0;
    double value = 0.0;
    for (int step = 0; step < 1000; ++step) {
        const double xd = alongX ? pos : fixed, yd = alongX ? fixed : pos;
        double x, y;
        undistortPoint(c.k1, xd, yd, x, y);
        V3 p = mul(R, {x, y, 1.0});
        if (!(std::fabs(p.z) > 1e-12))
            return false;
        const double rx = p.x / p.z, ry = p.y / p.z;
        value = alongX ? ry : rx;
        // d(value)/d(x, y) of the undistorted point
        const int row = alongX ? 1 : 0;
        // Quotient rule: x enters p through column 0 of R and y through column 1, in the numerator
        // and in p.z alike.
        const double gx = (R[row * 3 + 0] * p.z - (alongX ? p.y : p.x) * R[6]) / (p.z * p.z);
        const double gy = (R[row * 3 + 1] * p.z - (alongX ? p.y : p.x) * R[7]) / (p.z * p.z);
        double J[4];
        distortJacobian(c.k1, x, y, J);
        // The undistortion has the inverse Jacobian of the distortion. Moving along xd needs the
        // first column of that inverse, moving along yd the second.
        const double det = J[0] * J[3] - J[1] * J[2];
        if (!(std::fabs(det) > 1e-15))
            return false;
        // column of J^-1 for the moving distorted coordinate
        double dx, dy;
        if (alongX) {
            dx = J[3] / det;
            dy = -J[2] / det;
        } else {
            dx = -J[1] / det;
            dy = J[0] / det;
        }
        const double deriv = gx * dx + gy * dy;
        // A fixed gradient step of 0.01, repeated 1000 times from the optical axis without a
        // convergence test; a run that diverges to a non-finite value is rejected below.
        pos += sign * 0.01 * deriv;
        if (!finite(pos) || !finite(value))
            return false;
    }
    result = value;
    return true;
}

// Without noticeable distortion, straight edges stay straight under the rotation, so the extremes
// lie at the corners and the inner one of each pair is taken. Otherwise the edges are curved and
// have to be followed.
bool cameraWindow(const CameraModel &c, const double R[9], Window &w)
{
    if (std::fabs(c.k1) < 1e-6) {
        const double left = (-0.5 - c.cx) / c.f, top = (-0.5 - c.cy) / c.f;
        const double right = (c.cols - 0.5 - c.cx) / c.f, bottom = (c.rows - 0.5 - c.cy) / c.f;
        double ltx, lty, rtx, rty, lbx, lby, rbx, rby;
        if (!project(R, left, top, ltx, lty) || !project(R, right, top, rtx, rty) ||
            !project(R, left, bottom, lbx, lby) || !project(R, right, bottom, rbx, rby))
            return false;
        w.xmin = std::max(ltx, lbx);
        w.xmax = std::min(rtx, rbx);
        w.ymin = std::max(lty, rty);
        w.ymax = std::min(lby, rby);
        return true;
    }
    return followEdge(c, R, Bound::XMin, w.xmin) && followEdge(c, R, Bound::XMax, w.xmax) &&
           followEdge(c, R, Bound::YMin, w.ymin) && followEdge(c, R, Bound::YMax, w.ymax);
}

// Source pixel of a camera for an output point.
void remapPoint(const RectifyInfo &info, const double Rc[9], const CameraModel &c, double x, double y,
                float out[2])
{
    // Works backwards from the output: pixel to output ray, inverse rotation into the camera's own
    // frame, perspective division, distortion, then the camera's pixel scale. The point (cxOut,
    // cyOut) is the ray (0, 0, 1) of the rectified view.
    const double u = (x - info.cxOut) / info.F, v = (y - info.cyOut) / info.F;
    V3 p = mulT(Rc, {u, v, 1.0});
    if (!(p.z > 1e-12)) { // behind the camera: no source pixel
        // A finite position far outside any image, so updateMask() marks it 0 and interpolation
        // with it stays finite.
        out[0] = out[1] = -1e9f;
        return;
    }
    const double xp = p.x / p.z, yp = p.y / p.z;
    const double d = 1 + c.k1 * (xp * xp + yp * yp);
    out[0] = static_cast<float>(c.f * d * xp + c.cx);
    out[1] = static_cast<float>(c.f * d * yp + c.cy);
}

// Returns an empty text when the calibration is usable, else the reason it is not.
std::string computeGeometry(const double *calib, int outCols, int outRows, int irCols, int irRows,
                            RectifyInfo &info)
{
    if (!calib)
        return "no calibration";
    for (int i = 0; i < 24; ++i)
        if (!finite(calib[i]))
            return "calibration holds a non-finite value";
    // Entries 0 to 8 hold the rotation and 9 to 11 the translation. The rest interleaves the
    // cameras: focal length and k1 alternate visible, infrared, while centres and sizes come as
    // pairs, visible first.
    CameraModel vis{
        calib[12], calib[14], calib[16], calib[17], static_cast<int>(calib[20]), static_cast<int>(calib[21])};
    CameraModel ir{
        calib[13], calib[15], calib[18], calib[19], static_cast<int>(calib[22]), static_cast<int>(calib[23])};
    if (!(vis.f > 0) || !(ir.f > 0))
        return "focal length not positive";
    if (!(calib[20] >= 1 && calib[21] >= 1 && calib[22] >= 1 && calib[23] >= 1 && calib[20] < 1e6 &&
          calib[21] < 1e6 && calib[22] < 1e6 && calib[23] < 1e6))
        return "calibration image size out of range";
    const double *R = calib;
    const V3 T{calib[9], calib[10], calib[11]};
    if (!(norm(T) > 1e-12))
        return "zero translation";
    // A rotation: orthonormal rows and determinant +1 (an all-zero matrix fails here).
    double Rt[9], RRt[9];
    transpose(R, Rt);
    matMul(R, Rt, RRt);
    for (int i = 0; i < 9; ++i)
        if (std::fabs(RRt[i] - (i % 4 == 0 ? 1.0 : 0.0)) > 1e-3)
            return "rotation is not orthonormal";
    const double det = R[0] * (R[4] * R[8] - R[5] * R[7]) - R[1] * (R[3] * R[8] - R[5] * R[6]) +
                       R[2] * (R[3] * R[7] - R[4] * R[6]);
    // After the orthonormality test the determinant is close to +1 or -1, so 0.5 separates
    // rotations from reflections.
    if (det < 0.5)
        return "rotation has a negative determinant";

    info.visible = adaptCamera(vis, outCols, outRows);
    info.infrared = adaptCamera(ir, irCols, irRows);

    double om[3];
    if (!vectorFromRotation(R, om))
        return "rotation angle cannot be recovered";
    // Splits the relative rotation evenly: r turns by minus half of it and its transpose by plus
    // half, so for a 4 degree difference both cameras turn 2 degrees and end up parallel. This
    // keeps the distortion of the two views balanced.
    const double half[3] = {-om[0] / 2, -om[1] / 2, -om[2] / 2};
    double r[9];
    rotationFromVector(half, r);
    V3 t = mul(r, T);
    V3 e1, e2;
    // The larger component of the turned baseline decides the direction. Flipping a negative one
    // keeps the output upright: t = (-0.1, 0, 0) becomes (0.1, 0, 0) and gives the axes (1, 0, 0)
    // and (0, 1, 0).
    if (std::fabs(t.x) > std::fabs(t.y)) {
        info.horizontal = true;
        if (t.x < 0)
            t = {-t.x, -t.y, -t.z};
        const double n = norm(t);
        e1 = {t.x / n, t.y / n, t.z / n};
        V3 q{-t.y, t.x, 0};
        const double nq = norm(q);
        e2 = {q.x / nq, q.y / nq, 0};
    } else {
        info.horizontal = false;
        if (t.y < 0)
            t = {-t.x, -t.y, -t.z};
        const double n = norm(t);
        // Equal components land in this branch, including both zero, where q would have no length
        // and the division below would yield NaN. In the other branch t.x cannot be zero.
        if (!(std::hypot(t.x, t.y) > 1e-12 * n))
            return "translation along the optical axis";
        e2 = {t.x / n, t.y / n, t.z / n};
        V3 q{t.y, -t.x, 0};
        const double nq = norm(q);
        e1 = {q.x / nq, q.y / nq, 0};
    }
    // The cross product completes a right-handed basis. Its vectors become the rows of W0, so
    // multiplying by W0 gives coordinates along the new axes.
    const V3 e3{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const double W0[9] = {e1.x, e1.y, e1.z, e2.x, e2.y, e2.z, e3.x, e3.y, e3.z};
    double rT[9];
    transpose(r, rT);
    matMul(W0, rT, info.Rv);
    matMul(W0, r, info.Ri);
    // Taken from the sign of the original translation, not the flipped t. A positive one makes the
    // visible position move towards smaller coordinates as disparity grows, so the spare 200
    // entries go in front of the output.
    info.offset = (info.horizontal ? calib[9] : calib[10]) > 0 ? RectifiedMap::kMargin : 0;

    Window wv, wi;
    if (!cameraWindow(info.visible, info.Rv, wv) || !cameraWindow(info.infrared, info.Ri, wi))
        return "camera window cannot be computed";
    // Intersects the two windows, so the output covers directions inside both.
    double X0 = std::max(wv.xmin, wi.xmin), X1 = std::min(wv.xmax, wi.xmax);
    double Y0 = std::max(wv.ymin, wi.ymin), Y1 = std::min(wv.ymax, wi.ymax);
    if (!(X1 > X0) || !(Y1 > Y0))
        return "the two cameras share no view";
    // Shrinks the shared window around its centre to the output's aspect ratio. For a window 2
    // wide and 1 high and a 640 x 640 output, a = 1 is below 2, so the width is cut to 1 and F
    // becomes 640.
    const double a = static_cast<double>(outCols) / outRows;
    if (a > (X1 - X0) / (Y1 - Y0)) {
        // Y1 is left as it is because the output camera below is derived from X0, X1 and Y0 alone.
        Y0 = (Y0 + Y1) / 2 - (X1 - X0) / (2 * a);
    } else {
        const double xc = (X0 + X1) / 2, hw = (Y1 - Y0) * a / 2;
        X0 = xc - hw;
        X1 = xc + hw;
    }
    info.F = outCols / (X1 - X0);
    // Puts X0 on the outer border of the first column: F * X0 + cxOut = -0.5. With F = 640 and X0
    // = -0.5, cxOut is 319.5.
    info.cxOut = -info.F * X0 - 0.5;
    info.cyOut = -info.F * Y0 - 0.5;
    if (!finite(info.F) || !finite(info.cxOut) || !finite(info.cyOut) || !(info.F > 0))
        return "output camera is not finite";
    return std::string();
}

} // namespace

// Scales by the side that limits the fit and adds half of the leftover on the other axis. The term
// (s - 1) / 2 comes from (cx + 0.5) * s - 0.5, as centres are whole numbers. From 640 x 480 to 640
// x 640, s is 1 and cy moves from 239.5 to 319.5. k1 is unchanged, since it acts on normalized
// coordinates.
CameraModel adaptCamera(const CameraModel &c, int cols, int rows)
{
    const double w = c.cols, h = c.rows, A = w / h;
    const double a = static_cast<double>(cols) / rows;
    CameraModel o = c;
    o.cols = cols;
    o.rows = rows;
    double s;
    if (std::fabs(a - A) <= 1e-12 * A) {
        s = cols / w;
        o.cx = c.cx * s + (s - 1) / 2;
        o.cy = c.cy * s + (s - 1) / 2;
    } else if (a < A) {
        s = cols / w;
        o.cx = c.cx * s + (s - 1) / 2;
        o.cy = c.cy * s + (s - 1) / 2 + (rows - cols / A) / 2;
    } else {
        s = rows / h;
        o.cy = c.cy * s + (s - 1) / 2;
        o.cx = c.cx * s + (s - 1) / 2 + (cols - A * rows) / 2;
    }
    o.f = c.f * s;
    return o;
}

// Rodrigues' formula: the direction of v is the axis and its length the angle in radians. A zero
// vector has no axis to normalize and gives the identity.
void rotationFromVector(const double v[3], double m[9])
{
    const double theta = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (theta == 0) {
        for (int i = 0; i < 9; ++i)
            m[i] = i % 4 == 0 ? 1.0 : 0.0;
        return;
    }
    const double k[3] = {v[0] / theta, v[1] / theta, v[2] / theta};
    const double c = std::cos(theta), s = std::sin(theta);
    const double K[9] = {0, -k[2], k[1], k[2], 0, -k[0], -k[1], k[0], 0};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i * 3 + j] = (i == j ? c : 0.0) + (1 - c) * k[i] * k[j] + s * K[i * 3 + j];
}

// The antisymmetric part of m is the axis times the sine of the angle. asin yields at most 90
// degrees, so the matrix is rebuilt and compared, and a mismatch selects the supplementary angle:
// 120 degrees first reads as 60, then is scaled by (180 - 60) / 60 = 2.
bool vectorFromRotation(const double m[9], double v[3])
{
    v[0] = (m[7] - m[5]) / 2;
    v[1] = (m[2] - m[6]) / 2;
    v[2] = (m[3] - m[1]) / 2;
    const double s = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (s != 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= s;
    // Rounding can push s slightly above 1, where asin would return NaN.
    const double theta = std::asin(std::min(1.0, s));
    for (int i = 0; i < 3; ++i)
        v[i] *= theta;
    double back[9];
    rotationFromVector(v, back);
    bool differs = false;
    for (int i = 0; i < 9; ++i)
        differs = differs || std::fabs(back[i] - m[i]) > 1e-6;
    if (differs) {
        if (theta == 0)
            return false; // a half turn: the axis is not recoverable this way
        for (int i = 0; i < 3; ++i)
            v[i] *= (M_PI - theta) / theta;
    }
    return true;
}

// Newton iteration starting at the distorted point: one joint step, then nine rounds that update x
// and then y with a freshly evaluated Jacobian. With k1 = 0 the residual is zero at once and the
// input comes back unchanged.
void undistortPoint(double k1, double xd, double yd, double &x, double &y)
{
    x = xd;
    y = yd;
    auto newton = [&](double &sx, double &sy) {
        const double r2 = x * x + y * y;
        const double fx = x * (1 + k1 * r2) - xd, fy = y * (1 + k1 * r2) - yd;
        double J[4];
        distortJacobian(k1, x, y, J);
        const double det = J[0] * J[3] - J[1] * J[2];
        if (!(std::fabs(det) > 1e-15)) {
            // A singular Jacobian gives a zero step, so the point stays where it is instead of
            // becoming infinite.
            sx = sy = 0;
            return;
        }
        sx = (J[3] * fx - J[1] * fy) / det;
        sy = (-J[2] * fx + J[0] * fy) / det;
    };
    double sx, sy;
    newton(sx, sy);
    x -= sx;
    y -= sy;
    for (int i = 0; i < 9; ++i) {
        newton(sx, sy);
        x -= sx;
        newton(sx, sy);
        y -= sy;
    }
}

void buildStereoMaps(StereoMaps &maps, int outCols, int outRows, int irCols, int irRows, int visCols,
                     int visRows, const double *calib, const float *affine)
{
    RectifyInfo &info = maps.info;
    info = RectifyInfo();
    info.reason = computeGeometry(calib, outCols, outRows, irCols, irRows, info);
    info.degenerate = !info.reason.empty();
    // computeGeometry may have filled some fields before it gave up; the layout code below still
    // reads these two, so they get fixed values.
    if (info.degenerate) {
        info.horizontal = true;
        info.offset = 0;
    }

    const int W = outCols, H = outRows, M = RectifiedMap::kMargin;

    // Infrared map.
    maps.infrared.resize(H, W);
    maps.infrared.setSource(irCols, irRows);
    const double sxIr = static_cast<double>(irCols) / W, syIr = static_cast<double>(irRows) / H;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            float *e = maps.infrared.at(r, c);
            if (info.degenerate) {
                // Scales about pixel centres. For a 320-wide source and a 640-wide output, column
                // 0 maps to -0.25 and column 639 to 319.25, both inside the mask limits.
                e[0] = static_cast<float>((c + 0.5) * sxIr - 0.5);
                e[1] = static_cast<float>((r + 0.5) * syIr - 0.5);
            } else {
                remapPoint(info, info.Ri, info.infrared, c, r, e);
            }
        }
    maps.infrared.updateMask();

    // Visible margin map around the output.
    RectifiedMap &vm = maps.visible;
    vm.horizontal = info.horizontal;
    vm.offset = info.offset;
    // Row and column 0 stand for output position -200, so the affine can move a sample up to 200
    // pixels outside the output and still find a computed entry.
    vm.marginMap.resize(H + 2 * M, W + 2 * M);
    for (int r = 0; r < H + 2 * M; ++r)
        for (int c = 0; c < W + 2 * M; ++c) {
            float *e = vm.marginMap.at(r, c);
            const double x = c - M, y = r - M;
            if (info.degenerate) {
                // the visible image arrives at the output size
                e[0] = static_cast<float>(x);
                e[1] = static_cast<float>(y);
            } else {
                remapPoint(info, info.Rv, info.visible, x, y, e);
            }
        }

    // Full map through the alignment affine, sampled bilinearly from the margin map.
    static const float kIdentity[6] = {1, 0, 0, 0, 1, 0};
    // Row-major 2 x 3 matrix. One non-finite coefficient discards the whole affine, not just that
    // entry.
    const float *A = affine ? affine : kIdentity;
    for (int i = 0; i < 6; ++i)
        if (!std::isfinite(A[i]))
            A = kIdentity;
    // Grows along the baseline by the largest disparity, so each window selectDisparity() may
    // choose fits inside.
    const int fullRows = info.horizontal ? H : H + M, fullCols = info.horizontal ? W + M : W;
    vm.full.resize(fullRows, fullCols);
    vm.full.setSource(visCols, visRows);
    const int mRows = vm.marginMap.rows(), mCols = vm.marginMap.cols();
    for (int i = 0; i < fullRows; ++i)
        for (int j = 0; j < fullCols; ++j) {
            const float x = static_cast<float>(info.horizontal ? j - vm.offset : j);
            const float y = static_cast<float>(info.horizontal ? i : i - vm.offset);
            // Adding M turns an output position into an index of the margin map.
            const float px = A[0] * x + A[1] * y + A[2] + M;
            const float py = A[3] * x + A[4] * y + A[5] + M;
            float *o = vm.full.at(i, j);
            // Bounds the values before the conversion to int below, which is undefined for NaN or
            // values out of range.
            if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > 1e7f || std::fabs(py) > 1e7f) {
                o[0] = o[1] = -1e9f;
                continue;
            }
            const float fx0 = std::floor(px), fy0 = std::floor(py);
            const float wx = px - fx0, wy = py - fy0;
            const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
            // Neighbours outside the margin map repeat its border entry. Inside, px = 210.25
            // blends columns 210 and 211 with weights 0.75 and 0.25.
            const int xa = std::clamp(x0, 0, mCols - 1), xb = std::clamp(x0 + 1, 0, mCols - 1);
            const int ya = std::clamp(y0, 0, mRows - 1), yb = std::clamp(y0 + 1, 0, mRows - 1);
            const float *p00 = vm.marginMap.at(ya, xa), *p01 = vm.marginMap.at(ya, xb);
            const float *p10 = vm.marginMap.at(yb, xa), *p11 = vm.marginMap.at(yb, xb);
            for (int ch = 0; ch < 2; ++ch)
                o[ch] = (1 - wx) * (1 - wy) * p00[ch] + wx * (1 - wy) * p01[ch] + (1 - wx) * wy * p10[ch] +
                        wx * wy * p11[ch];
        }
    vm.full.updateMask();

    // The window needs its own size and source limits first: selectDisparity() loops over rows()
    // and cols(), and its mask update reads the source size.
    vm.resize(H, W);
    vm.setSource(visCols, visRows);
    vm.selectDisparity(0);
}

} // namespace wvblend

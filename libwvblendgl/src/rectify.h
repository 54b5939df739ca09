#pragma once
// Stereo rectification of the infrared and visible cameras into one output view, computed on the CPU.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wvblend
{

// rows x columns entries of `Channels` values each.
template <typename T, int Channels = 2> class Array3D
{
public:
    Array3D() = default;
    Array3D(int rows, int cols) { resize(rows, cols); }
    virtual ~Array3D() = default;

    void resize(int rows, int cols)
    {
        rows_ = rows;
        cols_ = cols;
        stride_ = cols * Channels;
        data_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(stride_), T());
    }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int stride() const { return stride_; }
    std::size_t size() const { return data_.size(); }
    T *at(int r, int c) { return data_.data() + static_cast<std::size_t>(r) * stride_ + c * Channels; }
    const T *at(int r, int c) const
    {
        return data_.data() + static_cast<std::size_t>(r) * stride_ + c * Channels;
    }
    T *data() { return data_.data(); }
    const T *data() const { return data_.data(); }

private:
    int rows_ = 0;
    int cols_ = 0;
    int stride_ = 0;
    std::vector<T> data_;
};

// A remap table: entry (row, column) is the source position (x, y) for that output pixel.
class Map : public Array3D<float>
{
public:
    using Array3D<float>::Array3D;
    void setSource(int cols, int rows);
    // mask = 1 where the entry lies strictly inside the source's pixel borders.
    void updateMask();
    int sourceCols() const { return srcCols_; }
    int sourceRows() const { return srcRows_; }
    const std::vector<uint8_t> &mask() const { return mask_; }
    // Entries as int32 (x, y) pairs, truncated toward zero and held inside a cols x rows image so
    // that they can never index outside the uploaded image.
    std::vector<int32_t> packed(int cols, int rows) const;

private:
    int srcCols_ = 0;
    int srcRows_ = 0;
    std::vector<uint8_t> mask_;
};

// The visible map: a window of the full map that the disparity slides along the baseline.
class RectifiedMap : public Map
{
public:
    static constexpr int kMargin = 200;

    Array3D<float> marginMap; // (H + 400) x (W + 400) entries around the output
    Map full;                 // output enlarged by kMargin along the baseline
    bool horizontal = true;
    int offset = 0; // 0 or kMargin

    // Copies the window for disparity d (already clamped to [0, kMargin]) into this map.
    void selectDisparity(int d);
};

struct CameraModel {
    double f = 0, k1 = 0, cx = 0, cy = 0;
    int cols = 0, rows = 0;
};

struct RectifyInfo {
    bool degenerate = false;
    std::string reason; // why the plain scaling maps were used
    bool horizontal = true;
    int offset = 0;
    double F = 0, cxOut = 0, cyOut = 0; // the output camera
    double Rv[9] = {}, Ri[9] = {};
    CameraModel visible, infrared; // adapted to the output and the infrared size
};

struct StereoMaps {
    Map infrared;
    RectifiedMap visible;
    RectifyInfo info;
};

// Camera re-expressed for an image of cols x rows, the calibration image scaled to fit and centred.
CameraModel adaptCamera(const CameraModel &c, int cols, int rows);
void rotationFromVector(const double v[3], double m[9]);
// Returns false when the matrix is no usable rotation.
bool vectorFromRotation(const double m[9], double v[3]);
// Solves (x, y) * (1 + k1 * r^2) = (xd, yd).
void undistortPoint(double k1, double xd, double yd, double &x, double &y);

// Builds both maps. A null, zero or otherwise unusable calibration gives plain scaling maps (info
// says why). A null affine counts as the identity. Disparity starts at 0.
void buildStereoMaps(StereoMaps &maps, int outCols, int outRows, int irCols, int irRows, int visCols,
                     int visRows, const double *calib, const float *affine);

} // namespace wvblend

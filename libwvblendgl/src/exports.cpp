// The library's exported C interface; the work is in fusion_module.cpp.
#include "wvblend_opengl.h"

#include "fusion_module.h"

extern "C" {

void *wvblend_opengl_log_register(int32_t level)
{
    return wvblend::logRegister(level);
}
const char *wvblend_opengl_version(void)
{
    return wvblend::version();
}
// Rows come before columns in each pair. stereo_calib and fusion_affine are read only during this
// call, so the caller need not keep them afterwards. Nothing is returned; the outcome is read
// through wvblend_opengl_status.
void wvblend_opengl_init(int32_t vl_rows, int32_t vl_cols, int32_t ir_rows, int32_t ir_cols, int32_t out_rows,
                         int32_t out_cols, const double *stereo_calib, const float *fusion_affine)
{
    wvblend::init(vl_rows, vl_cols, ir_rows, ir_cols, out_rows, out_cols, stereo_calib, fusion_affine);
}
int32_t wvblend_opengl_status(void)
{
    return wvblend::status();
}
void wvblend_opengl_add_pseudo_colortable(const float *tables, int32_t count)
{
    wvblend::addPseudoColorTable(tables, count);
}
void wvblend_opengl_set_defalut_color(uint8_t value)
{
    wvblend::setDefaultColor(value);
}
void wvblend_opengl_set_color(int32_t table_index)
{
    wvblend::setColor(table_index);
}
void wvblend_opengl_set_mode(int32_t mode)
{
    wvblend::setMode(mode);
}
void wvblend_opengl_set_mean_weight(int32_t weight)
{
    wvblend::setMeanWeight(weight);
}
// Writes the same blend strength as wvblend_opengl_set_mean_weight, so whichever of the two is
// called last decides it.
void wvblend_opengl_set_lpy_detail(int32_t detail)
{
    wvblend::setLpyDetail(detail);
}
int32_t wvblend_opengl_get_min_disp(void)
{
    return wvblend::minDisparity();
}
int32_t wvblend_opengl_get_max_disp(void)
{
    return wvblend::maxDisparity();
}
void wvblend_opengl_set_disparity(int32_t disparity)
{
    wvblend::setDisparity(disparity);
}
void wvblend_opengl_set_isotheraml(uint8_t on)
{
    wvblend::setIsotherm(on);
}
void wvblend_opengl_set_temp_range(uint16_t low, uint16_t high)
{
    wvblend::setTempRange(low, high);
}
// output must have room for two images of out_rows * out_cols pixels, one after the other: the
// OpenGL path copies 8 bytes per output pixel into it. That path takes a null ir_grey as level 0,
// while any other null pointer leaves output untouched.
void wvblend_opengl_process(const uint32_t *visible_rgba, const uint8_t *ir_grey, const uint16_t *temp,
                            uint32_t *output)
{
    wvblend::process(visible_rgba, ir_grey, temp, output);
}
void wvblend_opengl_destroy(void)
{
    wvblend::destroy();
}
}

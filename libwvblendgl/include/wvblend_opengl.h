#pragma once
// Flat C interface of the GPU fusion renderer. All calls but the log, version and disparity getters
// must come from the thread that called wvblend_opengl_init: the GL context is current there only.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(WVBLEND_BUILDING)
#define WVBLEND_API __attribute__((visibility("default")))
#else
#define WVBLEND_API
#endif

// Result of the last wvblend_opengl_init (or of a later destroy), see wvblend_opengl_status.
enum {
    WVBLEND_STATUS_READY = 0,           // a module exists and its program is usable
    WVBLEND_STATUS_NO_MODULE = -1,      // never initialised, or destroyed
    WVBLEND_STATUS_CONTEXT_FAILED = -2, // GLFW, the hidden window or GLEW could not be set up
    WVBLEND_STATUS_PROGRAM_FAILED = -3, // the compute shader did not compile or link; frames are refused
    WVBLEND_STATUS_BAD_SIZE = -4,       // sizes not positive, too large, or the visible image too small
    WVBLEND_STATUS_GL_FAILED = -5       // a buffer or texture could not be created
};

// level 0: errors and debug printed, 1: errors only, other: silent. Returns the debug sink in force.
WVBLEND_API void *wvblend_opengl_log_register(int32_t level);
WVBLEND_API const char *wvblend_opengl_version(void);

WVBLEND_API void wvblend_opengl_init(int32_t vl_rows, int32_t vl_cols, int32_t ir_rows, int32_t ir_cols,
                                     int32_t out_rows, int32_t out_cols, const double *stereo_calib,
                                     const float *fusion_affine);
// Status of the renderer: WVBLEND_STATUS_READY after a successful init, a negative code otherwise.
WVBLEND_API int32_t wvblend_opengl_status(void);

// count tables of 256 x (Y, U + 128, V + 128) floats, back to back.
WVBLEND_API void wvblend_opengl_add_pseudo_colortable(const float *tables, int32_t count);
WVBLEND_API void wvblend_opengl_set_defalut_color(uint8_t value);
WVBLEND_API void wvblend_opengl_set_color(int32_t table_index);
WVBLEND_API void wvblend_opengl_set_mode(int32_t mode);
WVBLEND_API void wvblend_opengl_set_mean_weight(int32_t weight);
WVBLEND_API void wvblend_opengl_set_lpy_detail(int32_t detail);
WVBLEND_API int32_t wvblend_opengl_get_min_disp(void);
WVBLEND_API int32_t wvblend_opengl_get_max_disp(void);
WVBLEND_API void wvblend_opengl_set_disparity(int32_t disparity);
WVBLEND_API void wvblend_opengl_set_isotheraml(uint8_t on);
WVBLEND_API void wvblend_opengl_set_temp_range(uint16_t low, uint16_t high);
// visible: out_cols x out_rows RGBA pixels; ir_grey and temp: ir_cols x ir_rows values;
// output: room for 2 x out_cols x out_rows pixels (fused image, then the remapped visible image).
WVBLEND_API void wvblend_opengl_process(const uint32_t *visible_rgba, const uint8_t *ir_grey,
                                        const uint16_t *temp, uint32_t *output);
WVBLEND_API void wvblend_opengl_destroy(void);

#ifdef __cplusplus
}
#endif

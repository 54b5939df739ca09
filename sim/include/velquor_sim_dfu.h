/* What the simulated DFU loader (model "dfu") was asked to do, readable after it re-enumerated. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "velquor_sim.h"

#ifdef __cplusplus
extern "C" {
#endif

enum velquor_sim_dfu_op_kind { VELQUOR_SIM_DFU_ERASE = 1, VELQUOR_SIM_DFU_WRITE = 2 };

struct velquor_sim_dfu_op {
    int kind;       /* enum velquor_sim_dfu_op_kind */
    int flash;      /* 0 internal, 1 "EXT" */
    uint32_t address; /* erase: the address sent; write: where the block landed */
    uint32_t length;  /* write: bytes */
};

/* Erases and writes the DFU device `device_id` carried out, in order; returns how many (may exceed max). */
VELQUOR_SIM_API int velquor_sim_dfu_ops(int device_id, struct velquor_sim_dfu_op *out, int max);
/* Copies bytes of flash `which` (0 internal, 1 EXT) from `offset`; returns bytes copied or -1. */
VELQUOR_SIM_API long velquor_sim_dfu_flash(int device_id, int which, uint32_t offset, unsigned char *buf,
                                           size_t size);

#ifdef __cplusplus
}
#endif

// Correction tables come from disk: any bytes must be rejected or read within bounds.
#include "wvheat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > INT32_MAX)
        return 0;
    static const wvheat_env envs[] = {{0.0f, 1.0f, 0.5f, 25.0f, 25.0f},
                                      {7.3f, 0.6f, 0.3f, -12.0f, 40.0f},
                                      {1e6f, 0.01f, 2.0f, 500.0f, -300.0f}};
    for (const auto &env : envs) {
        for (float t : {-273.15f, 25.85f, 1e4f}) {
            float r = 0.0f;
            const int rc = enhance_distance_temp_correct(&env, data, int32_t(size), t, &r);
            if (rc >= 0 && std::isnan(r))
                std::abort();
            reverse_enhance_distance_temp_correct(&env, data, int32_t(size), t, &r);
        }
    }
    return 0;
}

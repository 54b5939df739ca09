/*
 * Allocates and frees the two operation tables through a pair of templates, so both kinds follow
 * the same rules for null arguments and failed allocation. calloc leaves unfilled slots null.
 */
#include "wvsensor.h"

#include <cstdlib>

namespace
{

template <typename T> int create_table(T **table)
{
    if (!table)
        return -1;
    *table = static_cast<T *>(std::calloc(1, sizeof(T)));
    return *table ? 0 : -1;
}

template <typename T> int delete_table(T **table)
{
    if (!table)
        return -1;
    // free accepts null, so deleting an empty variable succeeds.
    std::free(*table);
    *table = nullptr;
    return 0;
}

} // namespace

extern "C" {

int ir_control_handle_create(ir_control_handle **table)
{
    return create_table(table);
}
int ir_control_handle_delete(ir_control_handle **table)
{
    return delete_table(table);
}
int ir_video_handle_create(ir_video_handle **table)
{
    return create_table(table);
}
int ir_video_handle_delete(ir_video_handle **table)
{
    return delete_table(table);
}

const char *wvsensor_version(void)
{
    return "wvsensor 1.0.0";
}
}

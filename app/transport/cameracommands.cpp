/*
 * Serves families that do not override these commands; outputs stay unwritten, so callers must
 * check the result.
 */
#include "cameracommands.h"

#include "log.h"

bool CameraCommands::image_param_get(int, unsigned *)
{
    log_echo(4, "wrong parameter!");
    return false;
}

bool CameraCommands::image_param_set(int, double)
{
    log_echo(4, "wrong parameter!");
    return false;
}

bool CameraCommands::zoom_get(double *)
{
    log_echo(4, "wrong parameter!");
    return false;
}

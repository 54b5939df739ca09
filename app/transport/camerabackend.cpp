/*
 * Refuses image-parameter and zoom requests by logging and returning false, leaving the caller's
 * output value unwritten.
 */
#include "camerabackend.h"

#include "log.h"

bool CameraBackend::image_param_get(int, unsigned *)
{
    log_echo(4, "wrong parameter!");
    return false;
}

bool CameraBackend::image_param_set(int, double)
{
    log_echo(4, "wrong parameter!");
    return false;
}

bool CameraBackend::zoom_get(double *)
{
    log_echo(4, "wrong parameter!");
    return false;
}

// Command channels of the simulated main-family cameras: the USB vendor channel, the
// I2C-through-USB channel, the standard flash commands and the command library's packets.
#pragma once

#include "sim_internal.h"

#include <string>

namespace vqsim
{

// Gives a main-family camera its command model (product texts and state per model). `cjson` is the
// device's JSON configuration (may be null): "product_reply" overrides the product-name reply.
void attachCommandModel(SimDevice &device, const std::string &model, const void *cjson);

} // namespace vqsim

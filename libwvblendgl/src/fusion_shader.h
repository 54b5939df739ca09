#pragma once

namespace wvblend
{

// The compute program that fuses one frame; one invocation per output pixel.
extern const char *const kFusionShader;

} // namespace wvblend

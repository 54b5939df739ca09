// Every wait of the library goes through here, so tests can record the waits instead of sitting
// through them.
#pragma once

#include <cstdint>

namespace wvupdate
{

using sleep_function = void (*)(uint32_t milliseconds);

void sleep_ms(uint32_t milliseconds);
// Replaces the waits (null: really wait again). Tests only; not thread-safe against running calls.
void set_sleep_function(sleep_function fn);

} // namespace wvupdate

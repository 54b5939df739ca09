#pragma once

// Keeps dispatching the calling thread's events (repaints, timers, queued signals) for `ms`
// milliseconds, sleeping in the event loop between them; 0 or less returns at once. Needs a thread
// with a Qt event loop (the GUI thread). The time is measured on a monotonic clock.
void waitWithEvents(int ms);

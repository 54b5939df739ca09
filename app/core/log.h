#pragma once

// Writes a printf-style message to the program log. Levels: 1 debug, 2 info, 3 warning, 4 error,
// 5 critical; any other level writes nothing. The message is cut to 1023 bytes.
// Callable from any thread; returns the number of bytes written to the log (0 when nothing was written).
int log_printf(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The same message to the program log and, with the same text, to Qt's debug output.
void log_echo(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The program's own start-up under another name, so the live test drives the very window,
// types and context that the program builds.
#define main velquor_suite_main
#include "../../app/main.cpp"

// Mesa unloads its driver when the last GL context goes. Allocations it keeps for the process then
// have no module name, so the leak checker's suppressions (scripts/lsan.supp) cannot match them.
// Linked into every test of an ASan build: the driver stays loaded until exit.
#include <dlfcn.h>

#include <initializer_list>

namespace
{

struct KeepMesaLoaded {
    KeepMesaLoaded()
    {
        for (const char *lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
} g_keep;

} // namespace

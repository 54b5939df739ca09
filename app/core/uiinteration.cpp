#include "uiinteration.h"

struct UiInterationHolder {
    UiInteration object;
};

namespace
{
UiInterationHolder g_holder; // static initialisation, before main()
} // namespace

UiInteration *UiInteration::instance()
{
    return &g_holder.object;
}

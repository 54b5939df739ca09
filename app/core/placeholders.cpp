// Stand-ins are header-only; this file gives the component its moc output.
#include "placeholders.h"

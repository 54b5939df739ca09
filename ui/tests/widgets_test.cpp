// Qt Quick Test runner for the styled widgets, the short notice and the message box.
#include <QtQuickTest>

QUICK_TEST_MAIN(widgets)

// The album bench loads the album without the program's start-up: its QML types are registered
// as the program registers them.
#include "datatype.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(registerDataTypeQmlType)

#pragma once

// Reading the driver tool's device listing ("/enum-devices /connected") into the rows of the
// driver check, and deciding which wrongly bound drivers to remove.

#include "datatype.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct DriverRemoval {
    QString driverName;
    QString instanceId;
};

struct DriverCheckPlan {
    QList<DeviceItem> items;                // one per camera function, in the tool's order
    QList<DriverRemoval> removals;          // wrong class on one of the maker's cameras
    QList<DriverRemoval> protectedRemovals; // wrong class, but another listed camera is correctly
                                            // bound to that driver package: removing it would
                                            // unbind that camera too
};

// `complete` is false when the tool was stopped before it ended: the block it was printing then
// is incomplete and takes no part.
DriverCheckPlan planDriverCheck(const QByteArray &toolOutput, bool complete);

// A driver name that may be handed to the removal: a bare ".inf" file name.
bool isBareInfName(const QString &driverName);

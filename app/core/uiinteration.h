#pragma once

#include "datatype.h"

#include <QObject>
#include <QVariant>

// The one sender of user notices. Native code never opens a dialog; it emits signal_message on
// the process-wide instance from any thread, and the screens (GUI thread) show it:
// UI_SIG_TOAST (text), UI_SIG_CAPTURE ([success, text]), UI_SIG_MSG (text).
class UiInteration : public QObject
{
    Q_OBJECT
public:
    // The instance is built at static initialisation, so it lives on the thread that runs main().
    static UiInteration *instance();

signals:
    void signal_message(DataType::UiSigType_e type, QVariant data);

private:
    UiInteration() = default;
    friend struct UiInterationHolder;
};

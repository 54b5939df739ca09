import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15

T.Menu {
    id: control
    property color backgroundColor: "#1D1D1D"
    property color borderColor: "#1D1D1D"
    property real radius: 0

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    padding: 1
    // As wide as its widest entry needs, so no translation runs into an entry's padding.
    contentWidth: {
        var widest = 0
        for (var i = 0; i < count; ++i) {
            var entry = itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitContentWidth + entry.leftPadding + entry.rightPadding)
        }
        return widest
    }
    font: global.titleFont

    delegate: ZoMenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding
                                     > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: Rectangle {
        implicitWidth: 160
        implicitHeight: 40
        color: control.backgroundColor
        radius: control.radius
        border.width: 1
        border.color: control.borderColor
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(control.palette.shadow.r, control.palette.shadow.g, control.palette.shadow.b, 0.5)
    }
    T.Overlay.modeless: Rectangle {
        color: Qt.rgba(control.palette.shadow.r, control.palette.shadow.g, control.palette.shadow.b, 0.12)
    }
}

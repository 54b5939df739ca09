import QtQuick 2.15
import "BasicComponent"

// Sub-menu strip frame above the tool bar; it follows the tool bar's page.
Rectangle {
    id: root
    color: "#1F1F1F"

    property int pageIndex: -1
    property int currentDisplayMenu: -1
    property alias contentArea: contentArea

    onPageIndexChanged: currentDisplayMenu = -1

    Item {
        id: contentArea
        anchors.fill: parent
    }
}

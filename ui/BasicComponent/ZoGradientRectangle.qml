import QtQuick 2.15

Rectangle {
    id: root
    property bool isHorizontal: false

    gradient: color.a > 0 ? grad : undefined
    Gradient {
        id: grad
        orientation: root.isHorizontal ? Gradient.Horizontal : Gradient.Vertical
        GradientStop { position: 0.0; color: Qt.lighter(root.color, 1.25) }
        GradientStop { position: 1.0; color: Qt.darker(root.color, 1.25) }
    }
}

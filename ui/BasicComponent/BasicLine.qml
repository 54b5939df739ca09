import QtQuick 2.15

// 2 px vertical separator as high as its parent.
Rectangle {
    width: 2
    height: parent ? parent.height : 0
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#0D0D0D" }
        GradientStop { position: 1.0; color: "#545454" }
    }
}

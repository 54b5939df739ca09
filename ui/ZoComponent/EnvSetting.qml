import QtQuick 2.15
import QtQuick.Controls 2.15
import "../BasicComponent"

// Environment box: the global measurement environment as five sliders, and the display unit.
ZoFramedBox {
    id: root
    width: 400
    height: 560

    property alias rows: rowsRepeater

    // Writes one field; the whole record goes back to the Controller.
    function commit(key, value) {
        var params = controller.envParams
        params[key] = global.envStored(key, value)
        controller.envParams = params
    }

    Column {
        anchors.fill: parent
        anchors.margins: 30
        spacing: 14

        Text {
            text: qsTr("Env Params Setting")
            color: "white"
            font: global.titleFont
        }

        Repeater {
            id: rowsRepeater
            model: [
                { key: "dist", label: qsTr("Distance(m)") },
                { key: "ems", label: qsTr("Emissivity") },
                { key: "hum", label: qsTr("Humidity") },
                { key: "ta", label: qsTr("Atmospheric Temperature(") + window.tempUnitString + ")" },
                { key: "tu", label: qsTr("Reflection Temperature(") + window.tempUnitString + ")" }
            ]
            delegate: Column {
                width: parent.width
                spacing: 4
                readonly property string key: modelData.key
                property alias slider: slider
                property alias label: labelText.text
                property alias valueText: valueBox.text
                Text {
                    id: labelText
                    text: modelData.label
                    color: global.textColor
                    font: global.contentFont
                }
                Row {
                    spacing: 10
                    Rectangle {
                        width: 63
                        height: 32
                        radius: 4
                        color: "#333333"
                        Text {
                            id: valueBox
                            anchors.centerIn: parent
                            text: slider.value.toFixed(2)
                            color: "#BBBBBB"
                            font: global.contentFont
                        }
                    }
                    ZoSlider {
                        id: slider
                        width: 340 - 73
                        anchors.verticalCenter: parent.verticalCenter
                        from: global.envRange(parent.parent.key)[0]
                        to: global.envRange(parent.parent.key)[1]
                        value: global.envShown(parent.parent.key, controller.envParams[parent.parent.key])
                        handleWidth: 16
                        handleHeight: 16
                        onPressedChanged: {
                            if (!pressed)
                                root.commit(parent.parent.key, value)
                        }
                    }
                }
            }
        }

        Text {
            text: qsTr("Temperature Unit")
            color: global.textColor
            font: global.contentFont
        }
        Row {
            spacing: 12
            Repeater {
                model: ["°C", "°F", "K"]
                delegate: Rectangle {
                    width: 46
                    height: 46
                    radius: 6
                    color: "#333333"
                    border.width: window.tempUnitIndex === index ? 2 : 0
                    border.color: global.accentColor
                    Accessible.role: Accessible.Button
                    Accessible.name: "btn_unit" + index
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        color: window.tempUnitIndex === index ? global.accentColor : "white"
                        font: global.buttonFont
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: window.tempUnitIndex = index
                    }
                }
            }
        }
    }
}

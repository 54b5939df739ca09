import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQml 2.15
import "BasicComponent"

// Measurement panel: the items of the measurement with their temperatures, the environment of the
// shown row and its over-temperature alarm. Row 0 is the whole image; its environment is the global one.
Rectangle {
    id: root
    color: contentVisible ? "#222222" : "transparent"

    property bool contentVisible: false
    property int selectedLine: -1
    property alias contentArea: contentArea
    property alias table: tableView
    property alias envFields: envRepeater
    property alias alarmSwitch: alarmSwitch
    property alias lowerField: lowerRow.field
    property alias upperField: upperRow.field
    property alias deleteButton: deleteButton

    readonly property var items: window.tempItems
    readonly property int shownRow: selectedLine >= 0 && selectedLine < items.length ? selectedLine : 0
    readonly property var shownItem: items.length > shownRow ? items[shownRow] : null
    readonly property var selectedEnvParams: shownRow === 0 ? controller.envParams
                                                            : (shownItem ? shownItem.envParams : controller.envParams)
    readonly property var alarmTemp: shownItem ? shownItem.alarmTemp : [20, 30, false]
    readonly property bool alarmOn: alarmTemp.length > 2 && alarmTemp[2] === true

    width: contentVisible ? 309 : 20

    onItemsChanged: {
        if (selectedLine >= items.length)
            selectedLine = -1
    }

    // A labelled number field: shows `shown` while not being edited and reports an accepted edit.
    component NumberRow: Item {
        id: numberRow
        readonly property TextLineInput field: field
        property string label
        property real minimum: 0
        property real maximum: 0
        property int decimals: 2
        property string shown
        signal edited(real value)
        width: 294
        height: 37
        Text {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 180
            wrapMode: Text.WordWrap
            text: numberRow.label
            color: global.textColor
            font: global.textFont
        }
        TextLineInput {
            id: field
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 100
            height: 30
            isFormatNumber: false
            refusal: qsTr("Enter a number from %1 to %2").arg(numberRow.minimum.toFixed(numberRow.decimals))
                                                         .arg(numberRow.maximum.toFixed(numberRow.decimals))
            validator: DoubleValidator {
                bottom: numberRow.minimum
                top: numberRow.maximum
                decimals: numberRow.decimals
                notation: DoubleValidator.StandardNotation
                // Values are shown and read with a point whatever the system locale.
                locale: "C"
            }
            Binding on text {
                when: !field.activeFocus
                value: numberRow.shown
                restoreMode: Binding.RestoreNone
            }
            onEditingFinished: {
                if (acceptableInput)
                    numberRow.edited(Number(text))
            }
        }
    }

    function rowName(row) {
        if (row === 0)
            return qsTr("Global")
        var item = items[row]
        return global.shapeName(item)
    }
    function tempText(celsius) { return global.tempText(celsius) }
    function envShown(key) {
        return global.envShown(key, selectedEnvParams[key]).toFixed(2)
    }
    // An accepted edit of the shown row's environment: row 0 sets the global environment, any
    // other row its own.
    function commitEnv(key, value) {
        var row = shownRow
        var params = row === 0 ? controller.envParams : shownItem.envParams
        params[key] = global.envStored(key, value)
        if (row === 0)
            controller.envParams = params
        else
            temperature.setTempItemEnvParams(row, params)
    }
    function toggleAlarm() {
        temperature.setTempItemAlarmTemp(shownRow, [global.tempUnitToC(Number(lowerField.text)),
                                                    global.tempUnitToC(Number(upperField.text)), !alarmOn])
    }
    function commitAlarm() {
        temperature.setTempItemAlarmTemp(shownRow, [global.tempUnitToC(Number(lowerField.text)),
                                                    global.tempUnitToC(Number(upperField.text)), alarmOn])
    }

    Rectangle {
        visible: root.contentVisible
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 3
        color: "black"
    }
    Item {
        id: contentArea
        visible: root.contentVisible
        anchors.fill: parent
        anchors.leftMargin: 3

        ScrollView {
            id: scroll
            anchors.fill: parent
            anchors.topMargin: 34
            contentWidth: 300
            clip: true

            Column {
                id: content
                x: 3
                width: 294
                spacing: 10

                // Header with the delete button.
                Item {
                    width: parent.width
                    height: 24
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Measurements")
                        color: "white"
                        font: global.titleFont
                    }
                    IconButton {
                        id: deleteButton
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 17
                        height: 17
                        padding: 0
                        iconWidth: 15
                        iconHeight: 15
                        source: "qrc:/image/delete.svg"
                        tipText: qsTr("Delete One")
                        enabled: root.selectedLine > 0
                        onClicked: temperature.deleteTempItem(root.selectedLine)
                    }
                }

                // The table.
                Rectangle {
                    width: parent.width
                    height: 33 * (root.items.length + 1) + 4
                    radius: 10
                    color: "#1E1E1E"
                    border.width: 1
                    border.color: "#606060"
                    clip: true
                    Column {
                        id: tableView
                        anchors.fill: parent
                        anchors.margins: 2
                        property alias rows: rowRepeater
                        Row {
                            Repeater {
                                model: [qsTr("Name"), qsTr("Max"), qsTr("Min"), qsTr("Avg")]
                                delegate: Text {
                                    width: tableView.width / 4
                                    height: 33
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    text: modelData
                                    color: global.textColor
                                    font: global.contentBlodFont
                                }
                            }
                        }
                        Repeater {
                            id: rowRepeater
                            model: root.items.length
                            delegate: Rectangle {
                                id: tableRow
                                readonly property int row: index
                                readonly property var item: root.items[index]
                                readonly property var cells: item ? [root.rowName(index), root.tempText(item.maxTemp),
                                                                     root.tempText(item.minTemp), root.tempText(item.avgTemp)]
                                                                  : ["", "", "", ""]
                                width: tableView.width
                                height: 33
                                color: root.selectedLine === index ? Qt.rgba(0x4F / 255, 0xCF / 255, 1, 0.15) : "transparent"
                                Row {
                                    Repeater {
                                        model: 4
                                        delegate: Text {
                                            width: tableView.width / 4
                                            height: 33
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                            text: parent.parent.cells[index]
                                            color: index === 0 ? "white" : global.accentColor
                                            font: global.textFont
                                            Accessible.role: Accessible.Cell
                                            Accessible.name: "measure_" + tableRow.row + "_"
                                                             + ["name", "max", "min", "avg"][index]
                                        }
                                    }
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onPressed: root.selectedLine = index
                                }
                            }
                        }
                    }
                }

                // Environment of the shown row.
                Repeater {
                    id: envRepeater
                    model: [
                        { key: "dist", label: qsTr("Distance(m)") },
                        { key: "ems", label: qsTr("Emissivity") },
                        { key: "hum", label: qsTr("Humidity") },
                        { key: "ta", label: qsTr("Atmospheric Temperature(") + window.tempUnitString + ")" },
                        { key: "tu", label: qsTr("Reflection Temperature(") + window.tempUnitString + ")" }
                    ]
                    delegate: NumberRow {
                        readonly property string key: modelData.key
                        label: modelData.label
                        minimum: global.envRange(key)[0]
                        maximum: global.envRange(key)[1]
                        shown: root.envShown(key)
                        onEdited: root.commitEnv(key, value)
                    }
                }

                // Over-temperature alarm, with the camera tab only.
                Item {
                    width: parent.width
                    height: 30
                    visible: leftMenu.showMode === BasicData.ShowCamera
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Over Temp Alarm")
                        color: "white"
                        font: global.contentFont
                    }
                    Rectangle {
                        id: alarmSwitch
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 40
                        height: 22
                        radius: 11
                        color: root.alarmOn ? global.accentColor : "#555555"
                        Accessible.role: Accessible.Button
                        Accessible.name: "btn_alarm"
                        Rectangle {
                            width: 18
                            height: 18
                            radius: 9
                            y: 2
                            x: root.alarmOn ? parent.width - width - 2 : 2
                            color: "white"
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: root.toggleAlarm()
                        }
                    }
                }
                NumberRow {
                    id: lowerRow
                    visible: root.alarmOn && leftMenu.showMode === BasicData.ShowCamera
                    label: qsTr("Lower Limit(") + window.tempUnitString + ")"
                    decimals: 1
                    minimum: global.tempUnitFromC(-20)
                    maximum: global.tempUnitFromC(root.alarmTemp[1])
                    shown: global.tempUnitFromC(root.alarmTemp[0]).toFixed(1)
                    onEdited: root.commitAlarm()
                }
                NumberRow {
                    id: upperRow
                    visible: root.alarmOn && leftMenu.showMode === BasicData.ShowCamera
                    label: qsTr("Upper Limit(") + window.tempUnitString + ")"
                    decimals: 1
                    minimum: global.tempUnitFromC(root.alarmTemp[0])
                    maximum: global.tempUnitFromC(600)
                    shown: global.tempUnitFromC(root.alarmTemp[1]).toFixed(1)
                    onEdited: root.commitAlarm()
                }
            }
        }
    }

    // Open button while hidden (arrow left), collapse button while shown (arrow right).
    Rectangle {
        width: 20
        height: 30
        x: root.contentVisible ? 3 : 0
        color: "#131313"
        z: 1
        Image {
            anchors.centerIn: parent
            width: 14
            height: 14
            sourceSize: Qt.size(28, 28)
            source: root.contentVisible ? "qrc:/image/arrow_right.svg" : "qrc:/image/arrow_left.svg"
        }
        Accessible.role: Accessible.Button
        Accessible.name: "btn_measurements"
        MouseArea {
            anchors.fill: parent
            onClicked: root.contentVisible = !root.contentVisible
        }
    }
}

import QtQuick 2.15
import "BasicComponent"

// Sub-menu strip above the tool bar: the open page's buttons, the recording bar while a video is
// recorded and the export bar while the report is shown.
Rectangle {
    id: root
    color: "#B0000000"

    property int pageIndex: -1
    property int currentDisplayMenu: -1
    property alias contentArea: contentArea
    readonly property bool report: centralModule.displayMode === BasicData.DisplayReport

    onPageIndexChanged: currentDisplayMenu = -1

    // Arms a measurement shape, or disarms it when it already is; the eraser goes either way.
    function armShape(shape) {
        window.wipeType = 0
        window.shapeType = window.shapeType === shape ? 0 : shape
    }
    function chooseFusion(mode) {
        if (mode === 2 || mode === 3)
            window.wipeType = 0
        controller.fusionMode = controller.fusionMode === mode ? 0 : mode
    }
    function choosePalette(value) {
        if (controller.paletteColor !== value)
            controller.paletteColor = value
    }
    function toggleGlobal(on) {
        window.enableGlobal = on
        toast.show(on ? qsTr("Enable global temperature measurement")
                      : qsTr("Disable global temperature measurement"), 2000)
    }
    function chooseDisplay(tool) {
        currentDisplayMenu = currentDisplayMenu === tool ? -1 : tool
        switch (tool) {
        case BasicData.Isothermal:
            var span = controller.isoColorSpan
            controller.isoColorSpan = [span[0], span[1], !(span[2] === true), centralModule.isoSlider.locked]
            break
        case BasicData.Mirror:
            centralModule.mirror(1)
            break
        case BasicData.Rotate:
            centralModule.rotate(1)
            break
        }
    }

    // Also the swatch images' names: marked here for the catalogues, translated in the tool tip.
    readonly property var palettes: [
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Ironbow"), value: 301 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "RedHot"), value: 400 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "WhiteHot"), value: 100 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "BlackHot"), value: 200 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "GloryHot"), value: 1300 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "BlueCold"), value: 1400 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Rainbow"), value: 500 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Jungle"), value: 600 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Night"), value: 900 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Sepia"), value: 1000 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Lava"), value: 1100 },
        { name: QT_TRANSLATE_NOOP("DisplaySubMenu", "Medical"), value: 1200 }
    ]
    readonly property string rotateIcon: controller.rotate === 0 ? "rotate" : "rotate_" + controller.rotate

    // One 45 x 45 page button: an icon (or a swatch), a border in the accent colour while selected.
    component PageButton: Rectangle {
        id: pageButton
        property string icon: ""
        // Turns the icon only: the button stays upright, so its tool tip stays below it.
        property real iconRotation: 0
        property url image: ""
        property string tip: ""
        property string accessibleName: ""
        property bool selected: false
        signal activated()
        width: 45
        height: 45
        radius: 14
        color: "#2D2D2D"
        border.color: selected ? "#F8B616" : "#30FFFFFF"
        border.width: 1
        opacity: enabled ? 1.0 : 0.33
        Accessible.role: Accessible.Button
        Accessible.name: accessibleName !== "" ? accessibleName : "btn_" + icon
        Image {
            anchors.centerIn: parent
            rotation: pageButton.iconRotation
            width: pageButton.image != "" ? 41 : 28
            height: width
            sourceSize: Qt.size(width, height)
            source: pageButton.image != "" ? pageButton.image
                    : "qrc:/image/" + pageButton.icon + (pageButton.selected ? "_l" : "_d") + ".svg"
        }
        ZoToolTip {
            visible: pageMouse.containsMouse && pageButton.tip !== ""
            text: pageButton.tip
        }
        MouseArea {
            id: pageMouse
            anchors.fill: parent
            hoverEnabled: true
            onClicked: pageButton.activated()
        }
    }

    Item {
        id: contentArea
        anchors.fill: parent

        Row {
            x: 15
            y: 10
            spacing: 12
            visible: root.pageIndex === 0
            PageButton { icon: "point"; tip: qsTr("Point"); selected: window.shapeType === 1; onActivated: root.armShape(1) }
            PageButton { icon: "line"; tip: qsTr("Line"); selected: window.shapeType === 2; onActivated: root.armShape(2) }
            PageButton { icon: "rect"; tip: qsTr("Rect"); selected: window.shapeType === 3; onActivated: root.armShape(3) }
            PageButton {
                icon: "tempmeasure_all"; tip: qsTr("Global"); selected: window.enableGlobal
                onActivated: root.toggleGlobal(!window.enableGlobal)
            }
            PageButton {
                icon: "clean"; tip: qsTr("Clear All"); enabled: window.tempItems.length > 1
                onActivated: temperature.clearTempItems()
            }
        }

        Row {
            x: 15
            y: 10
            spacing: 12
            visible: root.pageIndex === 1
            Repeater {
                model: root.palettes
                delegate: PageButton {
                    radius: 13
                    image: "qrc:/image/" + modelData.name + ".png"
                    tip: qsTranslate("DisplaySubMenu", modelData.name)
                    accessibleName: "btn_palette_" + modelData.value
                    selected: controller.paletteColor === modelData.value
                    onActivated: root.choosePalette(modelData.value)
                }
            }
        }

        Row {
            x: 15
            y: 10
            spacing: 12
            visible: root.pageIndex === 2 && window.isDoubleInterface
            PageButton { icon: "mix"; tip: qsTr("MIX"); selected: controller.fusionMode === 2; onActivated: root.chooseFusion(2) }
            PageButton { icon: "spo"; tip: qsTr("SPO"); selected: controller.fusionMode === 3; onActivated: root.chooseFusion(3) }
            PageButton { icon: "ir"; tip: qsTr("IR"); selected: controller.fusionMode === 0; onActivated: root.chooseFusion(0) }
            PageButton { icon: "rgb"; tip: qsTr("RGB"); selected: controller.fusionMode === 1; onActivated: root.chooseFusion(1) }
        }

        Row {
            id: displayPage
            x: 15
            y: 10
            spacing: 12
            visible: root.pageIndex === 3
            PageButton {
                icon: "isothermal"; tip: qsTr("Isothermal"); selected: centralModule.isoSlider.shown
                onActivated: root.chooseDisplay(BasicData.Isothermal)
            }
            PageButton {
                icon: "brightness"; tip: qsTr("Brightness"); selected: root.currentDisplayMenu === BasicData.Brightness
                onActivated: root.chooseDisplay(BasicData.Brightness)
            }
            PageButton {
                icon: "contrast"; tip: qsTr("Contrast"); selected: root.currentDisplayMenu === BasicData.Contrast
                onActivated: root.chooseDisplay(BasicData.Contrast)
            }
            PageButton { icon: "mirror"; tip: qsTr("Mirror"); onActivated: root.chooseDisplay(BasicData.Mirror) }
            PageButton {
                icon: "rotate"; accessibleName: "btn_" + root.rotateIcon; tip: qsTr("Rotate")
                iconRotation: controller.rotate
                onActivated: root.chooseDisplay(BasicData.Rotate)
            }

            // Brightness or contrast: a slider written to the Controller when the handle is released.
            Row {
                id: adjustPanel
                readonly property bool brightness: root.currentDisplayMenu === BasicData.Brightness
                visible: brightness || root.currentDisplayMenu === BasicData.Contrast
                height: 45
                spacing: 12
                Rectangle { width: 1; height: 30; anchors.verticalCenter: parent.verticalCenter; color: "#30FFFFFF" }
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 28; height: 28; sourceSize: Qt.size(28, 28)
                    source: "qrc:/image/" + (adjustPanel.brightness ? "brightness" : "contrast") + "_l.svg"
                }
                ZoSlider {
                    id: adjustSlider
                    anchors.verticalCenter: parent.verticalCenter
                    width: 230
                    from: 1
                    to: 255
                    stepSize: 1
                    Accessible.name: adjustPanel.brightness ? "slider_brightness" : "slider_contrast"
                    value: adjustPanel.brightness ? controller.brightness : controller.contrast
                    onPressedChanged: {
                        if (pressed)
                            return
                        if (adjustPanel.brightness)
                            controller.brightness = Math.round(value)
                        else
                            controller.contrast = Math.round(value)
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: Math.round(adjustSlider.value)
                    color: "white"
                    font: global.contentFont
                }
            }
        }

        // Recording bar: the stop button and the recorded time; either stops.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            spacing: 8
            visible: window.isRecording
            Rectangle {
                width: 37; height: 37; radius: 18; color: "#2D2D2D"
                Accessible.role: Accessible.Button
                Accessible.name: "btn_record_stop"
                Rectangle { anchors.centerIn: parent; width: 14; height: 14; color: "#FF002E" }
                MouseArea { anchors.fill: parent; onClicked: recording.stopRecording() }
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 72; height: 23; color: "#FF002E"
                Text {
                    anchors.centerIn: parent
                    text: global.toTime(recording.recordingTime)
                    color: "white"
                    font.bold: true
                }
                MouseArea { anchors.fill: parent; onClicked: recording.stopRecording() }
            }
        }

        // Export bar of the report page.
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 14
            spacing: 20
            visible: root.report
            Repeater {
                model: [{ text: qsTr("Export PDF"), name: "btn_export_pdf" },
                        { text: qsTr("Cancel"), name: "btn_export_cancel" }]
                delegate: Rectangle {
                    width: 115; height: 37; radius: 18; color: "#F8B616"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Text { anchors.centerIn: parent; text: modelData.text; color: "black"; font.bold: true }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            if (index === 1)
                                centralModule.displayMode = BasicData.DisplayPhoto
                            else
                                centralModule.zoReport.openExportDialog()
                        }
                    }
                }
            }
        }
    }
}

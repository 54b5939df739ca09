import QtQuick 2.15
import QtQuick.Controls 2.15
import QtTest 1.15
import "qrc:/ui"
import "qrc:/ui/BasicComponent"
import "qrc:/ui/ZoComponent"

Item {
    id: window
    width: 800
    height: 600

    // What the widgets read from the main screen by scope.
    property int flip: 0
    property int tempUnitIndex: 0
    property int australiaMessageBox: 0

    QmlGlobal { id: global }
    ZoMessageBox { id: msgPopup }
    ZoToast { id: toast }
    ZoToolTip { id: toolTip }

    IconButton {
        id: iconButton
        x: 10; y: 10; width: 100; height: 50
        text: "Tool"
    }

    TextLineInput {
        id: field
        x: 10; y: 100; width: 200
        validator: DoubleValidator { bottom: 0.25; top: 5; notation: DoubleValidator.StandardNotation }
    }
    TextLineInput {
        id: bigNumber
        x: 10; y: 150; width: 200
        text: "12345"
        validator: IntValidator { bottom: 0; top: 10000000 }
    }
    TextLineInput { id: other; x: 10; y: 200; width: 200 }

    TestCase {
        name: "Widgets"
        when: windowShown

        function test_everyWidgetLoads_data() {
            return ["BasicLine", "BusyIndicator", "IconButton", "ZoLabel", "ZoShadowRectangle",
                    "ZoGradientRectangle", "ZoShadowGradientRectangle", "ZoMenu", "ZoMenuItem", "ZoSlider",
                    "ZoRangeSlider", "TextLineInput", "ZoToolTip"].map(function (n) { return { tag: n, name: n } })
        }
        function test_everyWidgetLoads(data) {
            var component = Qt.createComponent("qrc:/ui/BasicComponent/" + data.name + ".qml")
            compare(component.status, Component.Ready, component.errorString())
            var obj = component.createObject(window)
            verify(obj !== null)
            obj.destroy()
        }

        function test_menuWithCheckableItems() {
            var menu = Qt.createQmlObject('import QtQuick 2.15; import "qrc:/ui/BasicComponent"; ZoMenu { '
                + 'ZoMenuItem { text: "English"; checkable: true; checked: true } '
                + 'ZoMenuItem { text: "Deutsch"; checkable: true } }', window)
            menu.open()
            tryCompare(menu, "opened", true)
            compare(menu.count, 2)
            verify(menu.itemAt(0).checked)
            menu.close()
            menu.destroy()
        }

        function test_iconButtonColours() {
            compare(iconButton.currentColor, Qt.rgba(0, 0, 0, 0), "transparent at rest")
            mouseMove(iconButton, 50, 25)
            tryCompare(iconButton, "hovered", true)
            compare(iconButton.currentColor, Qt.lighter("gray", 1.6), "light grey under the mouse")
            mousePress(iconButton, 50, 25)
            compare(iconButton.currentColor, Qt.darker("gray", 1.2), "darker grey when pressed")
            compare(iconButton.scale, 0.95)
            mouseRelease(iconButton, 50, 25)
            iconButton.enabled = false
            compare(iconButton.opacity, 0.33)
            iconButton.enabled = true
        }

        function test_thousandsFormatting() {
            compare(bigNumber.formatThousands("1234567.5"), "1,234,567.5")
            compare(bigNumber.formatThousands("123"), "123")
            compare(bigNumber.formatThousands("1000"), "1,000")
            verify(bigNumber.showsFormatted, "formatted while not focused")
            bigNumber.forceActiveFocus()
            verify(!bigNumber.showsFormatted, "plain while editing")
            other.forceActiveFocus()
        }

        function test_outOfRangeInputIsRefusedAndRestored() {
            field.text = "2.5"
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_7)
            compare(field.text, "7")
            verify(!field.acceptableInput)
            compare(field.background.border.color, Qt.rgba(1, 0, 0, 1), "red border")
            keyClick(Qt.Key_Return)
            verify(field.activeFocus, "Enter does not end the editing of a bad value")
            other.forceActiveFocus()
            compare(field.text, "2.5", "the former value returns")
        }

        function test_toastTiming() {
            toast.show("First", 2000)
            compare(toast.text, "First")
            tryCompare(toast, "opacity", 1, 200)
            wait(1000)
            compare(toast.opacity, 1, "still fully visible")
            toast.show("Second", 2000)
            compare(toast.text, "Second")
            wait(1000)
            compare(toast.opacity, 1, "the second notice restarted the cycle")
            tryCompare(toast, "opacity", 0, 1500)
            verify(toast.width >= 120)
        }

        function test_noticesShowMarkupAsWritten() {
            toast.show("Connect:Thermal camera W6", 2000)
            var plain = toast.width
            toast.show("Connect:<b>Thermal camera W6</b>", 2000)
            verify(toast.width > plain + 20, "the tags are shown, not applied")
            toast.show("", 1)

            toolTip.text = "Product:Thermal camera W6"
            var plainTip = toolTip.contentItem.implicitWidth
            toolTip.text = "Product:<b>Thermal camera W6</b>"
            verify(toolTip.contentItem.implicitWidth > plainTip + 20, "the tip shows the tags too")
        }

        function test_messageBoxWidthAndActions() {
            msgPopup.message = "Two words"
            msgPopup.open()
            tryCompare(msgPopup, "opened", true)
            compare(msgPopup.contentItem.implicitWidth, 300)
            msgPopup.close()
            msgPopup.message = "A long message that does not fit into one line of the box and has to wrap onto further lines"
            msgPopup.open()
            tryCompare(msgPopup, "opened", true)
            compare(msgPopup.contentItem.implicitWidth, 400)

            var ran = 0
            msgPopup.confirmFun = function () { ran += 1 }
            msgPopup.btnConfirm.clicked()
            compare(ran, 1)
            compare(msgPopup.visible, false)
            msgPopup.open()
            msgPopup.btnConfirm.clicked()
            compare(ran, 1, "the action of a closed box is gone")
        }

        function test_helpers() {
            window.tempUnitIndex = 1
            compare(global.tempUnitFromC(100), 212)
            compare(global.tempUnitToC(212), 100)
            window.tempUnitIndex = 2
            compare(global.tempUnitFromC(0), 273.15)
            window.tempUnitIndex = 0
            window.flip = 3
            compare(global.mirrorString, "Vertical & Horizontal")
            window.flip = 0
        }
    }
}

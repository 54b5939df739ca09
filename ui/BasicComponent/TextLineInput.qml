import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// Single-line field that shows numbers with thousands separators while not being edited and
// restores its former text when left with an unacceptable one, saying why (`refusal`).
T.TextField {
    id: control
    property color backgroundColor: "#333333"
    property color textColor: "#BBBBBB"
    property bool isFormatNumber: true
    property bool isValidInput: true
    property string oldText: ""
    // The short notice shown when the validator refuses what was typed.
    property string refusal: ""

    function refuse() {
        if (refusal !== "")
            toast.show(refusal, 2500)
    }
    // One line: line breaks and tabs become spaces.
    function oneLine(s) { return s.replace(/\r\n|[\r\n\t\u2028\u2029]/g, " ") }

    readonly property bool isNumber: /^\d+.?\d*$/.test(text)
    readonly property bool showsFormatted: !activeFocus && isNumber && validator !== null

    function formatThousands(s) {
        var dot = s.indexOf(".")
        var intPart = dot < 0 ? s : s.substring(0, dot)
        var rest = dot < 0 ? "" : s.substring(dot)
        var groups = []
        while (intPart.length > 3) {
            groups.unshift(intPart.substring(intPart.length - 3))
            intPart = intPart.substring(0, intPart.length - 3)
        }
        groups.unshift(intPart)
        return groups.join(",") + rest
    }

    implicitWidth: 120
    implicitHeight: 32
    leftPadding: 8
    rightPadding: 8
    verticalAlignment: TextInput.AlignVCenter
    font: global.contentFont
    color: showsFormatted ? "transparent" : textColor
    selectionColor: "#F8B616"
    selectedTextColor: "black"
    selectByMouse: true

    // The shown text while not editing; the real text stays in the field.
    Text {
        anchors.fill: parent
        leftPadding: control.leftPadding
        rightPadding: control.rightPadding
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: control.horizontalAlignment
        visible: control.showsFormatted
        text: control.isFormatNumber ? control.formatThousands(control.text) : control.text
        font: control.font
        color: control.textColor
        elide: Text.ElideRight
    }

    onActiveFocusChanged: {
        if (activeFocus) {
            oldText = text
        } else if (!acceptableInput) {
            text = oldText
            refuse()
        }
    }
    // Enter ends the editing; the screens act on that, not on each keystroke.
    onAccepted: focus = false

    // Pasted lines stay whole, side by side: the field and what is made of its text (the report's
    // PDF) show the same text.
    onTextChanged: {
        var flat = oneLine(text)
        if (flat === text)
            return
        var at = oneLine(text.substring(0, cursorPosition)).length
        text = flat
        cursorPosition = at
    }
    // A key or a paste the validator refuses leaves the text as it was; an unacceptable text does
    // not end the editing with Enter. Either says why.
    Keys.onPressed: {
        if (validator === null)
            return
        var typed = event.text.length > 0 && event.text.charCodeAt(0) >= 0x20 && event.text.charCodeAt(0) !== 0x7f
                    && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!acceptableInput)
                refuse()
        } else if (typed || event.matches(StandardKey.Paste)) {
            var before = text
            Qt.callLater(function () {
                if (control.text === before)
                    control.refuse()
            })
        }
    }

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 32
        radius: 4
        color: control.backgroundColor
        border.width: control.validator === null ? 0 : (control.activeFocus ? 2 : 1)
        border.color: control.acceptableInput && control.isValidInput ? "green" : "red"
    }
}

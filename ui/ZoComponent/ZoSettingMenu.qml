import QtQuick 2.15
import QtQuick.Controls 2.15
import "../BasicComponent"

// The gear menu: language, environment settings, driver and About.
ZoMenu {
    id: root
    title: qsTr("Settings")
    backgroundColor: "#110F08"
    borderColor: "#110F08"
    font.pixelSize: 16
    background: Rectangle {
        implicitWidth: 180
        implicitHeight: 40
        color: root.backgroundColor
        border.width: 1
        border.color: root.borderColor
        Accessible.role: Accessible.PopupMenu
        Accessible.name: "menu_settings"
    }

    property alias languageMenu: languageMenu
    signal envSettingRequested()
    signal driverRequested()
    signal aboutRequested()

    // Language names in the switcher's index order.
    readonly property var languages: ["简体中文", "English", "繁体中文", "日本語", "Русский язык", "Deutsch", "Español",
                                      "Português", "Français", "한국어", "Italiano", "Polski", "Čeština", "Nederlands"]

    ZoMenu {
        id: languageMenu
        title: qsTr("Language")
        backgroundColor: "#110F08"
        borderColor: "#110F08"
        font.pixelSize: 16
        background: Rectangle {
            implicitWidth: 160
            implicitHeight: 40
            color: languageMenu.backgroundColor
            border.width: 1
            border.color: languageMenu.borderColor
            Accessible.role: Accessible.PopupMenu
            Accessible.name: "menu_language"
        }
        Repeater {
            model: root.languages
            delegate: ZoMenuItem {
                text: modelData
                checkable: true
                checked: window.currentLanguageIndex === index
                text_color: checked ? global.accentColor : "#CCCCCC"
                Accessible.name: "menu_item_language" + index
                onTriggered: {
                    window.currentLanguageIndex = index
                    if (typeof language !== "undefined" && language)
                        language.setLanguage(index)
                }
            }
        }
    }
    ZoMenuItem {
        text: qsTr("Env Params Setting")
        Accessible.name: "menu_env_setting"
        onTriggered: root.envSettingRequested()
    }
    ZoMenuItem {
        text: qsTr("Driver")
        Accessible.name: "menu_driver"
        onTriggered: root.driverRequested()
    }
    ZoMenuItem {
        text: qsTr("About")
        Accessible.name: "menu_about"
        onTriggered: root.aboutRequested()
    }
}

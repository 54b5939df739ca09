<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Vertikal &amp; Horizontal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikal</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Willkommen zu Ihrer Wärmebild-Reise mit der %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Dieses Produkt wird gemeinsam von Halvern und Velquor Suite vertrieben; die genaue Bezeichnung kann je nach Region abweichen. Einzelheiten erfahren Sie bei Ihrem Händler vor Ort.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Bild erfolgreich gespeichert</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Speichern des Bildes fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Es sind höchstens 10 Messobjekte möglich</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Das Minimieren des Fensters beendet die Aufnahme</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Möchten Sie das Programm wirklich beenden?</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Verbunden:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Getrennt</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Wiedergabe gestartet</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Wiedergabe beendet</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Aufnahme gestartet</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Aufnahme beendet</translation>
    </message>
</context>
</TS>

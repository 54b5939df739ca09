<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Messung</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Farbpalette</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Bildmodus</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern als</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Verschluss</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Bilddateien(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Gedreht </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Aktuelle Spiegelung:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Öffnen der Datei fehlgeschlagen:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Datei geöffnet:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Die heruntergeladene Datei konnte nicht überprüft werden</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Das Installationsprogramm konnte nicht überprüft werden und wurde nicht gestartet</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Die heruntergeladene Datei ist zu klein und wurde nicht verwendet</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Das Installationsprogramm konnte nicht gestartet werden</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Globale Temperaturmessung einschalten</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Globale Temperaturmessung ausschalten</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>MIX</source>
        <translation>MIX</translation>
    </message>
    <message>
        <source>SPO</source>
        <translation>SPO</translation>
    </message>
    <message>
        <source>IR</source>
        <translation>IR</translation>
    </message>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Isothermal</source>
        <translation>Isotherme</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF-Export</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Eisen</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Rot heiß</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Weiß heiß</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Schwarz heiß</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Glanz heiß</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Blau kalt</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Regenbogen</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Dschungel</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Nacht</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>Lava</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Medizinisch</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Treiber</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Nicht installiert</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Installieren</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Liste aktualisieren</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Führen Sie driver_install.exe als Administrator aus, um den Treiber zu installieren</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Führen Sie install-udev-rule.sh als Administrator aus, um den Treiber zu installieren</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>Der Benutzer hat Administratorrechte verweigert</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Der Treiber %1 konnte nicht entfernt werden</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Umgebungsparameter</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Entfernung(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissionsgrad</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luftfeuchtigkeit</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Umgebungstemperatur(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Reflexionstemperatur(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Temperatureinheit</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Video kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Video kann nicht dekodiert werden</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Umleitung an eine unsichere Adresse abgelehnt: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Schreiben fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Seit %1 s keine Daten</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Unvollständiger Download: %1 von %2 Bytes</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Download-Adresse abgelehnt (nur https oder http zu diesem Computer): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Ein anderer Download läuft noch</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Treiber</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Hauptansicht</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Draufsicht</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Linke Ansicht</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Rechte Ansicht</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Untersicht</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Rückansicht</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Ziehen</translation>
    </message>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>Die 3D-Ansicht benötigt OpenGL 4.5</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Blickwinkel ändern: links klicken und ziehen/rechts klicken und ziehen    Zoom: Mausrad</translation>
    </message>
</context>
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
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Start der Aufnahme fehlgeschlagen: ungültiger Parameter</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Ungültiger Ordner</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Ungültiger Videoname</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Aufnahme: FFmpeg-Encoder konnte nicht initialisiert werden</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Aufnahmefehler: Fehleranzahl</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Fehler beim Speichern von rapho: Fehleranzahl</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Höchstanzahl überschritten</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Höchstdauer überschritten</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Aufnahmefehler: Die Videodatei wurde nicht abgeschlossen</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Löschen der Datei:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> fehlgeschlagen</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Speichern des Bildes fehlgeschlagen: ungültiger Dateiname</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Eintrag löschen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Entfernung(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissionsgrad</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luftfeuchtigkeit</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Umgebungstemperatur(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Reflexionstemperatur(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Übertemperatur-Alarm</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Untergrenze(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Obergrenze(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Geben Sie eine Zahl von %1 bis %2 ein</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Es sind höchstens 10 Messobjekte möglich</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Temperaturkorrekturtabellen fehlen: Temperaturen werden unkorrigiert angezeigt</translation>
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
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Fehler, ungültiger Index</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Verbinden des Geräts fehlgeschlagen:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Start des Streams fehlgeschlagen: ungültiger Zustand</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Start des Streams fehlgeschlagen, Rückgabe:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Stopp des Streams fehlgeschlagen: ungültiger Zustand</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Trennen des Geräts fehlgeschlagen: ungültiger Zustand</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Gerät ist nicht verbunden</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Firmware erfolgreich aktualisiert</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Firmware-Aktualisierung fehlgeschlagen</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Datei erfolgreich geschrieben</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Schreiben der Datei fehlgeschlagen</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Eine Kamera befindet sich im Aktualisierungsmodus: Das letzte Schreiben der Firmware wurde nicht abgeschlossen. Schließen Sie die Kamera erneut an; bleibt sie im Aktualisierungsmodus, muss ihre Firmware erneut geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>Die Antwort hat einen falschen Typ für %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>Die Antwort ist größer als %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>Die Antwort ist kein gültiges JSON: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>Die Antwort ist kein JSON-Objekt</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Suche nach Updates fehlgeschlagen</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Aktuelle Version:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Neueste Version:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Nicht ermittelt</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Datei geöffnet:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Ungültiges Video:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Möchten Sie die ausgewählten Dateien wirklich löschen?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Erfolgreich umbenannt</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Umbenennen fehlgeschlagen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Ein Name darf nur Buchstaben, Ziffern und Unterstriche enthalten</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Bild hinzufügen</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Bild löschen</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Ausgerichtetes Sichtbild</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Bild auswählen</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Bilddateien (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Kein lesbares Bild:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Verbunden·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Nicht verbunden·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Kein Gerät erkannt</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Produkt:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Geräteinfo</translation>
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
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Öffnen der Datei fehlgeschlagen:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Max. Temp.</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Min. Temp.</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Bericht erfolgreich exportiert</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Export des Berichts fehlgeschlagen</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Logo einfügen</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Logo löschen</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Geräteinformationen</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Bildinformationen</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Umgebungsinformationen</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissionsgrad</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luftfeuchtigkeit</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Umgebungstemperatur</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Reflektierte Temperatur</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Messergebnisse</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Bemerkungen</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Datum/Uhrzeit</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Speicherort:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>ein Dateiname darf nicht leer, „.“ oder „..“ sein und keinen Schrägstrich oder umgekehrten Schrägstrich enthalten</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Umgebung</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Treiber</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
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

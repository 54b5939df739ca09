<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl_NL">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Meting</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Kleurenpalet</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Beeldmodus</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Foto maken</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Opslaan</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Opnemen</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Opslaan als</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Sluiter</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Bestand opslaan</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Afbeeldingsbestanden(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Gedraaid </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> met de klok mee</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Huidige spiegeling:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Bestand openen mislukt:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Bestand geopend:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Het gedownloade bestand kan niet worden geverifieerd</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Het installatieprogramma kan niet worden geverifieerd en is niet gestart</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Het gedownloade bestand is te klein en is niet gebruikt</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Het installatieprogramma kan niet worden gestart</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Globale temperatuurmeting inschakelen</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Globale temperatuurmeting uitschakelen</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punt</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Lijn</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rechthoek</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles wissen</translation>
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
        <translation>Isotherm</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Helderheid</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Spiegelen</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Draaien</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF exporteren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>IJzer</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Rood heet</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Wit heet</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Zwart heet</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Gloed heet</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Blauw koud</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Regenboog</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Jungle</translation>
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
        <translation>Medisch</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Stuurprogramma</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Niet geïnstalleerd</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Installeren</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Lijst vernieuwen</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Voer driver_install.exe uit als beheerder om het stuurprogramma te installeren</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Voer install-udev-rule.sh uit als beheerder om het stuurprogramma te installeren</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>De gebruiker heeft beheerdersrechten geweigerd</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Het stuurprogramma %1 kan niet worden verwijderd</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Omgevingsparameters</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Afstand(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissiviteit</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luchtvochtigheid</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Atmosferische temperatuur(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Gereflecteerde temperatuur(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Temperatuureenheid</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Kan video niet openen</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Kan video niet decoderen</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Omleiding naar een onveilig adres geweigerd: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Schrijven mislukt: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Geen gegevens gedurende %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Onvolledige download: %1 van %2 bytes</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Fout:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Downloadadres geweigerd (alleen https, of http naar deze computer): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Er loopt nog een andere download</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Foto's</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Openen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Map openen</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Stuurprogramma</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>De 3D-weergave vereist OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D-weergave</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Vooraanzicht</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Bovenaanzicht</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Linkeraanzicht</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Rechteraanzicht</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Onderaanzicht</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Achteraanzicht</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Slepen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Sluiten</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Kijkhoek wijzigen: slepen met linker-/rechterknop    Zoomen: scrollwiel</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Verticaal en horizontaal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticaal</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontaal</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Welkom bij uw thermische reis met de %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Dit product wordt gezamenlijk op de markt gebracht door Halvern en Velquor Suite; de exacte naam kan per regio verschillen, raadpleeg uw plaatselijke dealer voor meer informatie.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Afbeelding opgeslagen</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Afbeelding opslaan mislukt</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Opname starten mislukt: ongeldige parameter</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Ongeldige map</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Ongeldige videonaam</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Opname: FFmpeg-encoder initialiseren mislukt</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Opnamefout: aantal fouten</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Fout bij opslaan rapho: aantal fouten</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Maximumaantal overschreden</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Maximale tijd overschreden</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Opnamefout: het videobestand is niet voltooid</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Verwijderen van bestand:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> mislukt</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Afbeelding opslaan mislukt: ongeldige bestandsnaam</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Metingen</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Eén verwijderen</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Gem.</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Afstand(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissiviteit</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luchtvochtigheid</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Atmosferische temperatuur(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Gereflecteerde temperatuur(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Overtemperatuuralarm</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Ondergrens(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Bovengrens(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Voer een getal van %1 tot %2 in</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Maximaal 10 metingen mogelijk</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Temperatuurcorrectietabellen ontbreken: temperaturen worden ongecorrigeerd weergegeven</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Minimaliseren van het venster stopt de opname</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Weet u zeker dat u wilt afsluiten?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Verbinding verbroken</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Fout: ongeldige index</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Verbinden met apparaat mislukt:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Stream starten mislukt: ongeldige status</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Stream starten mislukt, code:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Stream stoppen mislukt: ongeldige status</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Apparaat loskoppelen mislukt: ongeldige status</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Apparaat is niet verbonden</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Firmware bijgewerkt</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Firmware bijwerken mislukt</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Bestand geschreven</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Bestand schrijven mislukt</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Een camera staat in de updatemodus: het laatste schrijven van de firmware is niet voltooid. Sluit de camera opnieuw aan; blijft hij in de updatemodus, dan moet de firmware opnieuw worden geschreven.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>Het antwoord heeft een verkeerd type voor %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>Het antwoord is groter dan %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>Het antwoord is geen geldige JSON: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>Het antwoord is geen JSON-object</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Controleren op updates mislukt</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Huidige versie:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Nieuwste versie:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Niet opgehaald</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Downloaden</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Controleren</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Bestand geopend:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Ongeldige video:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Pauzeren</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Afspelen</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Weet u zeker dat u de geselecteerde bestanden wilt verwijderen?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Naam wijzigen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Verwijderen</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Map openen</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Naam gewijzigd</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Naam wijzigen mislukt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bevestigen</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Een naam mag alleen letters, cijfers en underscores bevatten</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Afbeelding toevoegen</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Afbeelding verwijderen</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Uitgelijnd zichtbaar beeld</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Afbeelding kiezen</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Afbeeldingsbestanden (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Geen leesbare afbeelding:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Verbonden·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Niet verbonden·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stoppen</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Wijzigingen opslaan?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Geen apparaat gevonden</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Product:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Loskoppelen</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Apparaatinfo</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Annuleren</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bevestigen</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Bestand openen mislukt:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Max. temp.</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Min. temp.</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Rapport geëxporteerd</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Exporteren van rapport mislukt</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Logo invoegen</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Logo wissen</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Apparaatinformatie</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Beeldinformatie</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Omgevingsinformatie</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Afstand</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissiviteit</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Luchtvochtigheid</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Omgevingstemperatuur</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Reflectietemperatuur</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Meetresultaten</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Opmerkingen</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Datum en tijd</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Naam:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Locatie:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Map openen</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>een bestandsnaam mag niet leeg, "." of ".." zijn en geen schuine streep of backslash bevatten</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Omgeving</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Stuurprogramma</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Over</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Verbonden:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Verbinding verbroken</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Afspelen gestart</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Afspelen gestopt</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Opname gestart</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Opname gestopt</translation>
    </message>
</context>
</TS>

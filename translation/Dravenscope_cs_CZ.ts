<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Měření</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Režim obrazu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Snímek</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Uložit</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Nahrávání</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Uložit jako</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Závěrka</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Zpráva</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Uložit soubor</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Soubory obrázků(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Otočeno o </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> po směru hodinových ručiček</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Aktuální zrcadlení:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automaticky</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Soubor se nepodařilo otevřít:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Otevřen soubor:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Stažený soubor nelze ověřit</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Instalační program nelze ověřit, proto nebyl spuštěn</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Stažený soubor je příliš malý a nebyl použit</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Instalační program nelze spustit</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Zapnout měření teploty celého snímku</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Vypnout měření teploty celého snímku</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Bod</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Čára</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Obdélník</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Celkové</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Vymazat vše</translation>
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
        <translation>Izoterma</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Jas</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Zrcadlení</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Otočit</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportovat PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Železo</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Červená horká</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Bílá horká</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Černá horká</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Záře horká</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Modrá studená</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Duha</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Džungle</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Noc</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sépie</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>Láva</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Lékařská</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Ovladač</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Není nainstalováno</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Nainstalovat</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Obnovit zařízení</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Pro instalaci ovladače spusťte driver_install.exe jako správce</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Pro instalaci ovladače spusťte install-udev-rule.sh jako správce</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>Uživatel odmítl oprávnění správce</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Ovladač %1 nelze odebrat</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Parametry prostředí</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Vzdálenost(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisivita</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Vlhkost</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Teplota atmosféry(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Odražená teplota(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Jednotka teploty</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Video nelze otevřít</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Video nelze dekódovat</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Přesměrování na nezabezpečenou adresu bylo odmítnuto: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Zápis se nezdařil: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Žádná data po dobu %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Neúplné stažení: %1 z %2 bajtů</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Chyba:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Adresa stahování odmítnuta (pouze https nebo http na tento počítač): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Jiné stahování stále probíhá</translation>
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
        <translation>Snímky</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otevřít</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otevřít složku</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Ovladač</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>Pohled 3D vyžaduje OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>Pohled 3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Pohled zepředu</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Pohled shora</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Pohled zleva</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Pohled zprava</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Pohled zdola</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Pohled zezadu</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Tažení</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zavřít</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Změna úhlu: tažení levým/pravým tlačítkem    Zoom: kolečko myši</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Svisle i vodorovně</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Svisle</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Vodorovně</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Žádné</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Vítejte ve světě termovize s %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Tento produkt společně prodávají Halvern a Velquor Suite; přesný název se může v jednotlivých regionech lišit, podrobnosti vám sdělí místní prodejce.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Snímek uložen</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Snímek se nepodařilo uložit</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Nahrávání se nepodařilo spustit: neplatný parametr</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Neplatná složka</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Neplatný název videa</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Nahrávání: kodér FFmpeg se nepodařilo inicializovat</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Chyba nahrávání: počet chyb</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Chyba ukládání rapho: počet chyb</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Překročen maximální počet</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Překročena maximální doba</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Chyba nahrávání: videosoubor nebyl dokončen</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Odstranění souboru:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> se nezdařilo</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Snímek se nepodařilo uložit: neplatný název souboru</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Celkové</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Měření</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Smazat jeden</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Název</translation>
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
        <translation>Prům.</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Vzdálenost(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisivita</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Vlhkost</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Teplota atmosféry(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Odražená teplota(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Alarm přehřátí</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Dolní mez(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Horní mez(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Zadejte číslo od %1 do %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Lze přidat nejvýše 10 měření</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Chybí tabulky korekce teploty: teploty se zobrazují bez korekce</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Minimalizace okna zastaví nahrávání</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Opravdu chcete program ukončit?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Spojení bylo ztraceno</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Chyba: neplatný index</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Zařízení se nepodařilo připojit:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Stream se nepodařilo spustit: neplatný stav</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Stream se nepodařilo spustit, kód:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Stream se nepodařilo zastavit: neplatný stav</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Zařízení se nepodařilo odpojit: neplatný stav</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Zařízení není připojeno</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Firmware byl aktualizován</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Firmware se nepodařilo aktualizovat</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Soubor byl zapsán</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Soubor se nepodařilo zapsat</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Kamera je v režimu aktualizace: poslední zápis firmwaru nebyl dokončen. Připojte ji znovu; pokud zůstane v režimu aktualizace, je třeba firmware zapsat znovu.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>Odpověď má nesprávný typ pole %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>Odpověď je větší než %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>Odpověď není platný JSON: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>Odpověď není objekt JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Kontrola aktualizací selhala</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Aktuální verze:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Nejnovější verze:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Nezjištěno</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Stáhnout</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Zkontrolovat</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Otevřen soubor:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Neplatné video:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Pozastavit</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Přehrát</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Opravdu chcete vybrané soubory smazat?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Přejmenovat</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Smazat</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otevřít složku</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Soubor byl přejmenován</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Soubor se nepodařilo přejmenovat</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrdit</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Název smí obsahovat jen písmena, číslice a podtržítka</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Přidat obrázek</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Smazat obrázek</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Zarovnaný viditelný snímek</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Vybrat obrázek</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Soubory obrázků (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Nečitelný obrázek:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Připojeno·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Nepřipojeno·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zastavit</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Spustit</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Uložit změny?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Nebylo zjištěno žádné zařízení</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Výrobek:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Připojit</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Odpojit</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Informace o zařízení</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Zrušit</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potvrdit</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Soubor se nepodařilo otevřít:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Max. tepl.</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Min. tepl.</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Zpráva byla exportována</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Export zprávy se nezdařil</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Přidat logo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Smazat logo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informace o zařízení</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Informace o snímku</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Podmínky prostředí</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Vzdálenost</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisivita</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Vlhkost</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Teplota okolí</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Odražená teplota</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Výsledky měření</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Poznámky</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Datum a čas</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Název:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Umístění:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otevřít složku</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>název souboru nesmí být prázdný, „.“ ani „..“ a nesmí obsahovat lomítko ani zpětné lomítko</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Nastavení</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Jazyk</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Parametry prostředí</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Ovladač</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O aplikaci</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Připojeno:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Odpojeno</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Přehrávání spuštěno</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Přehrávání zastaveno</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Nahrávání spuštěno</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Nahrávání zastaveno</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Pomiar</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Tryb obrazu</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Zdjęcie</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Nagrywanie</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Zapisz jako</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Migawka</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Raport</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Zapisz plik</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Pliki obrazów(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Obrócono o </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> w prawo</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Bieżące odbicie:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatycznie</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Nie udało się otworzyć pliku:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Otwarto plik:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Nie można zweryfikować pobranego pliku</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Nie można zweryfikować instalatora, więc nie został uruchomiony</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Pobrany plik jest za mały i nie został użyty</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Nie można uruchomić instalatora</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Włącz pomiar temperatury całego obrazu</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Wyłącz pomiar temperatury całego obrazu</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linia</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Prostokąt</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Wyczyść wszystko</translation>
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
        <translation>Jasność</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Odbicie</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Obróć</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Eksportuj PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Żelazo</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Czerwony gorący</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Biały gorący</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Czarny gorący</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Blask gorący</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Niebieski zimny</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Tęcza</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Dżungla</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Noc</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sepia</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>Lawa</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Medyczna</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Sterownik</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Nie zainstalowano</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Zainstaluj</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Odśwież urządzenia</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Aby zainstalować sterownik, uruchom driver_install.exe jako administrator</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Aby zainstalować sterownik, uruchom install-udev-rule.sh jako administrator</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>Użytkownik odmówił uprawnień administratora</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Nie można usunąć sterownika %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Parametry otoczenia</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Odległość(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisyjność</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Wilgotność</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosferyczna(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura odbita(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Jednostka temperatury</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Nie można otworzyć wideo</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Nie można zdekodować wideo</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Odrzucono przekierowanie na niezabezpieczony adres: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Błąd zapisu: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Brak danych od %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Niepełne pobieranie: %1 z %2 bajtów</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Błąd:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Odrzucono adres pobierania (tylko https lub http do tego komputera): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Inne pobieranie nadal trwa</translation>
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
        <translation>Zdjęcia</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Sterownik</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>Widok 3D wymaga OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>Widok 3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Widok z przodu</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Widok z góry</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Widok z lewej</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Widok z prawej</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Widok z dołu</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Widok z tyłu</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Przeciąganie</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Zmiana kąta: przeciągnij lewym/prawym przyciskiem    Powiększenie: kółko myszy</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Pionowo i poziomo</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Pionowo</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Poziomo</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Witamy w świecie termowizji z %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Produkt jest sprzedawany wspólnie przez Halvern i Velquor Suite; dokładna nazwa może się różnić w zależności od regionu, szczegóły uzyskasz u lokalnego sprzedawcy.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Zapisano obraz</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Nie udało się zapisać obrazu</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Nie udało się rozpocząć nagrywania: nieprawidłowy parametr</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Nieprawidłowy folder</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Nieprawidłowa nazwa wideo</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Nagrywanie: nie udało się zainicjować kodera FFmpeg</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Błąd nagrywania: liczba błędów</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Błąd zapisu rapho: liczba błędów</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Przekroczono maksymalną liczbę</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Przekroczono maksymalny czas</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Błąd nagrywania: plik wideo nie został ukończony</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Usuwanie pliku:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> nie powiodło się</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Nie udało się zapisać obrazu: nieprawidłowa nazwa pliku</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Pomiary</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Usuń jeden</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maks.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Śr.</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Odległość(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisyjność</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Wilgotność</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosferyczna(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura odbita(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Alarm przegrzania</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Dolny limit(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Górny limit(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Wpisz liczbę od %1 do %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Można dodać najwyżej 10 pomiarów</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Brak tabel korekcji temperatury: temperatury są wyświetlane bez korekcji</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Zminimalizowanie okna zatrzyma nagrywanie</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Czy na pewno zakończyć?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Utracono połączenie</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Błąd: nieprawidłowy indeks</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Nie udało się połączyć z urządzeniem:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Nie udało się uruchomić strumienia: nieprawidłowy stan</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Nie udało się uruchomić strumienia, kod:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Nie udało się zatrzymać strumienia: nieprawidłowy stan</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Nie udało się odłączyć urządzenia: nieprawidłowy stan</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Urządzenie nie jest połączone</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Zaktualizowano oprogramowanie układowe</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Nie udało się zaktualizować oprogramowania układowego</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Zapisano plik</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Nie udało się zapisać pliku</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Kamera jest w trybie aktualizacji: ostatni zapis oprogramowania układowego nie został ukończony. Podłącz ją ponownie; jeśli pozostanie w trybie aktualizacji, trzeba ponownie zapisać jej oprogramowanie układowe.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>Odpowiedź ma nieprawidłowy typ pola %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>Odpowiedź jest większa niż %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>Odpowiedź nie jest poprawnym JSON: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>Odpowiedź nie jest obiektem JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Sprawdzanie aktualizacji nie powiodło się</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Bieżąca wersja:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Najnowsza wersja:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Nie pobrano</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Sprawdź</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Otwarto plik:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Nieprawidłowe wideo:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Wstrzymaj</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Odtwórz</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Czy na pewno usunąć wybrane pliki?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Zmień nazwę</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Zmieniono nazwę</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Nie udało się zmienić nazwy</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potwierdź</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Nazwa może zawierać tylko litery, cyfry i podkreślenia</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Dodaj obraz</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Usuń obraz</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Wyrównany obraz widzialny</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Wybierz obraz</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Pliki obrazów (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Nieczytelny obraz:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Połączono·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Nie połączono·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Zatrzymaj</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Uruchom</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Zapisać zmiany?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Nie wykryto urządzenia</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Produkt:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Połącz</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Rozłącz</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>O urządzeniu</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Potwierdź</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Nie udało się otworzyć pliku:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Temp. maks.</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Temp. min.</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Raport wyeksportowano</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Eksport raportu nie powiódł się</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Dodaj logo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Usuń logo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informacje o urządzeniu</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Informacje o obrazie</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Warunki otoczenia</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Odległość</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisyjność</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Wilgotność</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Temperatura otoczenia</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Temperatura odbita</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Wyniki pomiarów</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Uwagi</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Data i godzina</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Nazwa:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Lokalizacja:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>nazwa pliku nie może być pusta, „.” ani „..”, ani zawierać ukośnika lub ukośnika wstecznego</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Parametry otoczenia</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Sterownik</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Połączono:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Rozłączono</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Rozpoczęto odtwarzanie</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Zatrzymano odtwarzanie</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Rozpoczęto nagrywanie</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Zatrzymano nagrywanie</translation>
    </message>
</context>
</TS>

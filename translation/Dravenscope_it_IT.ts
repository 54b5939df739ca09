<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Misura</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Tavolozza</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Modalità</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Scatta</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salva come</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Otturatore</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapporto</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Salva file</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>File immagine(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Ruotato di </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> in senso orario</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Specchio attuale:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatico</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Apertura del file non riuscita:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>File aperto:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Impossibile verificare il file scaricato</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Impossibile verificare il programma di installazione, che non è stato avviato</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Il file scaricato è troppo piccolo e non è stato utilizzato</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Impossibile avviare il programma di installazione</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Attiva la misura globale della temperatura</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Disattiva la misura globale della temperatura</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punto</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linea</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rettangolo</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Cancella tutto</translation>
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
        <translation>Isoterma</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Specchio</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Esporta PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Ferro</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Rosso caldo</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Bianco caldo</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Nero caldo</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Splendore caldo</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Blu freddo</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Arcobaleno</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Giungla</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Notte</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Seppia</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>Lava</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Medico</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Non installato</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Installa driver</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Aggiorna dispositivi</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Per installare il driver, eseguire driver_install.exe come amministratore</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Per installare il driver, eseguire install-udev-rule.sh come amministratore</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>L'utente ha negato i privilegi di amministratore</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Impossibile rimuovere il driver %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Parametri ambientali</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distanza(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissività</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Umidità</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosferica(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura riflessa(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Unità di temperatura</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Impossibile aprire il video</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Impossibile decodificare il video</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Reindirizzamento a un indirizzo non sicuro rifiutato: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Scrittura non riuscita: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Nessun dato da %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Download incompleto: %1 di %2 byte</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Errore:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Indirizzo di download rifiutato (solo https, o http verso questo computer): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Un altro download è ancora in corso</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Camere</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>La vista 3D richiede OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>Vista 3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Vista frontale</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Vista dall'alto</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Vista da sinistra</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Vista da destra</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Vista dal basso</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Vista posteriore</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Trascina</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Cambia angolazione: trascina con il tasto sinistro/destro    Zoom: rotellina</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Verticale e orizzontale</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuno</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Benvenuto nel tuo viaggio termografico con la %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Questo prodotto è commercializzato congiuntamente da Halvern e Velquor Suite; il nome esatto può variare in base alla regione, per i dettagli rivolgersi al rivenditore locale.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Immagine salvata</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Salvataggio dell'immagine non riuscito</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Avvio della registrazione non riuscito: parametro non valido</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Cartella non valida</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Nome del video non valido</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Registrazione: inizializzazione del codificatore FFmpeg non riuscita</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Errore di registrazione: numero di errori</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Errore di salvataggio rapho: numero di errori</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Numero massimo superato</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Tempo massimo superato</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Errore di registrazione: il file video non è stato completato</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Eliminazione del file:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> non riuscita</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Salvataggio dell'immagine non riuscito: nome file non valido</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Misure</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Elimina voce</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Mass.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distanza(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissività</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Umidità</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosferica(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura riflessa(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Allarme sovratemperatura</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Limite inferiore(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Limite superiore(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Inserire un numero da %1 a %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Sono consentite al massimo 10 misure</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Tabelle di correzione della temperatura mancanti: temperature mostrate senza correzione</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Riducendo a icona la finestra la registrazione si interrompe</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Uscire dal programma?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Connessione persa</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Errore: indice non valido</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Connessione del dispositivo non riuscita:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Avvio del flusso non riuscito: stato non valido</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Avvio del flusso non riuscito, codice:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Arresto del flusso non riuscito: stato non valido</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Disconnessione del dispositivo non riuscita: stato non valido</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Il dispositivo non è connesso</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Firmware aggiornato</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Aggiornamento del firmware non riuscito</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>File scritto</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Scrittura del file non riuscita</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Una fotocamera è in modalità di aggiornamento: l'ultima scrittura del firmware non è stata completata. Ricollegarla; se resta in modalità di aggiornamento, il firmware deve essere scritto di nuovo.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>La risposta ha un tipo errato per %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>La risposta supera %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>La risposta non è JSON valido: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>La risposta non è un oggetto JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Verifica aggiornamenti non riuscita</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Versione attuale:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Ultima versione:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Non ottenuta</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Verifica</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>File aperto:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Video non valido:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Eliminare i file selezionati?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rinomina</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>File rinominato</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Ridenominazione non riuscita</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Un nome può contenere solo lettere, cifre e trattini bassi</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Aggiungi immagine</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Elimina immagine</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Immagine visibile allineata</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Seleziona immagine</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>File immagine (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Immagine non leggibile:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Connesso·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Non connesso·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arresta</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Salvare le modifiche?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Nessun dispositivo rilevato</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Prodotto:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connetti</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Disconnetti</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Info dispositivo</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Apertura del file non riuscita:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Temp. max</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Temp. min</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Rapporto esportato correttamente</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Esportazione del rapporto non riuscita</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Aggiungi logo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Elimina logo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informazioni dispositivo</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Informazioni immagine</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Informazioni ambientali</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissività</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Umidità</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Temperatura atmosferica</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Temperatura riflessa</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Risultati della misura</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autore</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Data e ora</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Nome file:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Posizione:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>un nome di file non può essere vuoto, «.» o «..», né contenere una barra o una barra rovesciata</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Parametri ambientali</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Connesso:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnesso</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Riproduzione avviata</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Riproduzione interrotta</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Registrazione avviata</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Registrazione interrotta</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Mesure</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Mode image</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capturer</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enreg. sous</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Obturateur</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Enregistrer le fichier</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Fichiers image(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Rotation de </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> dans le sens horaire</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Miroir actuel :</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatique</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Échec de l'ouverture du fichier :</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Fichier ouvert :</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Impossible de vérifier le fichier téléchargé</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Impossible de vérifier le programme d'installation, il n'a pas été lancé</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Le fichier téléchargé est trop petit et n'a pas été utilisé</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Impossible de lancer le programme d'installation</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Activer la mesure globale de température</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Désactiver la mesure globale de température</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Ligne</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rectangle</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Tout effacer</translation>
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
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Miroir</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exporter PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Fer</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Rouge chaud</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Blanc chaud</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Noir chaud</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Éclat chaud</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Bleu froid</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Arc-en-ciel</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Jungle</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sépia</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>Lave</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Médical</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Pilote</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Non installé</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Actualiser la liste</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Pour installer le pilote, exécutez driver_install.exe en tant qu'administrateur</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Pour installer le pilote, exécutez install-udev-rule.sh en tant qu'administrateur</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>L'utilisateur a refusé les droits d'administrateur</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Impossible de supprimer le pilote %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Paramètres ambiants</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distance(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Émissivité</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidité</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Température atmosphérique(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Température réfléchie(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Unité de température</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Impossible d'ouvrir la vidéo</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Impossible de décoder la vidéo</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Redirection vers une adresse non sécurisée refusée : %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Échec de l'écriture : %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Aucune donnée depuis %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Téléchargement incomplet : %1 octets sur %2</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Erreur :</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Adresse de téléchargement refusée (https uniquement, ou http vers cet ordinateur) : %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Un autre téléchargement est encore en cours</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Pilote</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>La vue 3D nécessite OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>Vue 3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Vue de face</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Vue de dessus</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Vue de gauche</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Vue de droite</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Vue de dessous</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Vue arrière</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Glisser</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Changer l'angle : glisser avec le bouton gauche/droit    Zoom : molette</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Vertical et horizontal</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Bienvenue dans votre aventure thermique avec la %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Ce produit est commercialisé conjointement par Halvern et Velquor Suite ; son nom exact peut varier selon la région, renseignez-vous auprès de votre revendeur local.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Image enregistrée</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Échec de l'enregistrement de l'image</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Échec du démarrage de l'enregistrement : paramètre non valide</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Dossier non valide</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Nom de vidéo non valide</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Enregistrement : échec de l'initialisation de l'encodeur FFmpeg</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Erreur d'enregistrement : nombre d'échecs</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Erreur d'enregistrement rapho : nombre d'échecs</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Nombre maximal dépassé</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Durée maximale dépassée</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Erreur d'enregistrement : le fichier vidéo n'a pas été finalisé</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Suppression du fichier :</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> échouée</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Échec de l'enregistrement de l'image : nom de fichier non valide</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mesures</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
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
        <translation>Moy.</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distance(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Émissivité</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidité</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Température atmosphérique(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Température réfléchie(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Alarme de surchauffe</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Limite basse(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Limite haute(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Saisissez un nombre entre %1 et %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>10 mesures au maximum</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Tables de correction de température absentes : températures affichées sans correction</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Réduire la fenêtre arrêtera l'enregistrement</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Connexion perdue</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Erreur : index non valide</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Échec de la connexion à l'appareil :</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Échec du démarrage du flux : état non valide</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Échec du démarrage du flux, code :</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Échec de l'arrêt du flux : état non valide</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Échec de la déconnexion de l'appareil : état non valide</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>L'appareil n'est pas connecté</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Micrologiciel mis à jour</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Échec de la mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Fichier écrit</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Échec de l'écriture du fichier</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Une caméra est en mode de mise à jour : la dernière écriture du micrologiciel n'a pas abouti. Reconnectez-la ; si elle reste en mode de mise à jour, son micrologiciel doit être réécrit.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>La réponse a un type incorrect pour %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>La réponse dépasse %1 Ko</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>La réponse n'est pas du JSON valide : %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>La réponse n'est pas un objet JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Échec de la recherche de mises à jour</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Version actuelle :</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Dernière version :</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Non obtenue</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Vérifier</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Fichier ouvert :</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Vidéo non valide :</translation>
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
        <translation>Lire</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Voulez-vous vraiment supprimer les fichiers sélectionnés ?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Fichier renommé</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Échec du renommage</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Un nom ne peut contenir que des lettres, des chiffres et des tirets bas</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Ajouter une image</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Supprimer l'image</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Image visible alignée</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Choisir une image</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Fichiers image (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Image illisible :</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Connecté·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Déconnecté·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Aucun appareil détecté</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Produit :</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connecter</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Déconnecter</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Infos appareil</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Échec de l'ouverture du fichier :</translation>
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
        <translation>Rapport exporté avec succès</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Échec de l'export du rapport</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Ajouter un logo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Retirer le logo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informations sur l'appareil</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Informations sur l'image</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Conditions de mesure</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Émissivité</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidité</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Température ambiante</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Température réfléchie</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Résultats de mesure</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Auteur</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Remarques</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Nom :</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>un nom de fichier ne peut être vide, ni « . » ou « .. », ni contenir de barre oblique ou de barre oblique inverse</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Environnement</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Pilote</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Connecté :</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Déconnecté</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Lecture démarrée</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Lecture arrêtée</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Enregistrement démarré</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Enregistrement arrêté</translation>
    </message>
</context>
</TS>

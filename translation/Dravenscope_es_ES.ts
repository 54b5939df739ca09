<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Medición</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Modo imagen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capturar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Obturador</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Guardar archivo</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Archivos de imagen(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Girado </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> en sentido horario</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Espejo actual:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>No se pudo abrir el archivo:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Archivo abierto:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>No se pudo verificar el archivo descargado</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>No se pudo verificar el instalador y no se ha iniciado</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>El archivo descargado es demasiado pequeño y no se ha utilizado</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>No se pudo iniciar el instalador</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Activar la medición global de temperatura</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Desactivar la medición global de temperatura</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punto</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rectángulo</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Borrar todo</translation>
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
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Espejo</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Girar</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Hierro</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Rojo caliente</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Blanco caliente</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Negro caliente</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Brillo caliente</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Azul frío</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Arcoíris</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Selva</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Noche</translation>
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
        <translation>Médico</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Controlador</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>No instalado</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Actualizar lista</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Para instalar el controlador, ejecute driver_install.exe como administrador</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Para instalar el controlador, ejecute install-udev-rule.sh como administrador</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>El usuario ha denegado los privilegios de administrador</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>No se pudo quitar el controlador %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Parámetros ambientales</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distancia(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisividad</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humedad</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosférica(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura reflejada(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Unidad de temperatura</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>No se puede abrir el vídeo</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>No se puede decodificar el vídeo</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Redirección a una dirección no segura rechazada: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Error de escritura: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Sin datos durante %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Descarga incompleta: %1 de %2 bytes</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Dirección de descarga rechazada (solo https, o http a este equipo): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Otra descarga sigue en curso</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Controlador</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>La vista 3D requiere OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>Vista 3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Vista frontal</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Vista superior</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Vista izquierda</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Vista derecha</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Vista inferior</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Vista posterior</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Arrastrar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Cambiar el ángulo: arrastrar con el botón izquierdo/derecho    Zoom: rueda del ratón</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Vertical y horizontal</translation>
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
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Bienvenido a su viaje termográfico con la %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Este producto lo comercializan conjuntamente Halvern y Velquor Suite; el nombre exacto puede variar según la región, así que consulte a su distribuidor local para más detalles.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Imagen guardada</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>No se pudo guardar la imagen</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>No se pudo iniciar la grabación: parámetro no válido</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Carpeta no válida</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Nombre de vídeo no válido</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Grabación: no se pudo iniciar el codificador FFmpeg</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Error de grabación: número de fallos</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Error al guardar rapho: número de fallos</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Se ha superado el número máximo</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Se ha superado el tiempo máximo</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Error de grabación: el archivo de vídeo no se completó</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Eliminación del archivo:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> fallida</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>No se pudo guardar la imagen: nombre de archivo no válido</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Mediciones</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Eliminar uno</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Mín.</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distancia(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisividad</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humedad</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosférica(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura reflejada(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Alarma de sobretemperatura</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Límite inferior(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Límite superior(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Introduzca un número entre %1 y %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Se admiten como máximo 10 mediciones</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Faltan las tablas de corrección de temperatura: las temperaturas se muestran sin corregir</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Al minimizar la ventana se detendrá la grabación</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>¿Seguro que desea salir?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Se ha perdido la conexión</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Error: índice no válido</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>No se pudo conectar el dispositivo:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>No se pudo iniciar la transmisión: estado no válido</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>No se pudo iniciar la transmisión, código:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>No se pudo detener la transmisión: estado no válido</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>No se pudo desconectar el dispositivo: estado no válido</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>El dispositivo no está conectado</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Firmware actualizado</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>No se pudo actualizar el firmware</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Archivo escrito</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>No se pudo escribir el archivo</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Una cámara está en modo de actualización: la última escritura del firmware no terminó. Vuelva a conectarla; si sigue en modo de actualización, hay que volver a escribir su firmware.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>La respuesta tiene un tipo incorrecto para %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>La respuesta supera los %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>La respuesta no es JSON válido: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>La respuesta no es un objeto JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Error al buscar actualizaciones</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Versión actual:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Última versión:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>No obtenida</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Comprobar</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Archivo abierto:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Vídeo no válido:</translation>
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
        <translation>Reproducir</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>¿Seguro que desea eliminar los archivos seleccionados?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Cambiar nombre</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Nombre cambiado</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>No se pudo cambiar el nombre</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Un nombre solo puede contener letras, dígitos y guiones bajos</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Añadir imagen</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Eliminar imagen</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Imagen visible alineada</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Seleccionar imagen</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Archivos de imagen (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>No es una imagen legible:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Conectado·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Sin conexión·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>¿Guardar los cambios?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>No se ha detectado ningún dispositivo</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Producto:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Conectar</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Desconectar</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Info. del dispositivo</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>No se pudo abrir el archivo:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Temp. máx.</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Temp. mín.</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Informe exportado correctamente</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Error al exportar el informe</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logotipo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Añadir logotipo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Eliminar logotipo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Información del dispositivo</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Información de la imagen</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Información ambiental</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emisividad</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humedad</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Temperatura atmosférica</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Temperatura reflejada</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Resultados de medición</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Observaciones</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Fecha y hora</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ubicación:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>un nombre de archivo no puede estar vacío, ser «.» o «..», ni contener una barra o una barra invertida</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Ambiente</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Controlador</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Conectado:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desconectado</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Reproducción iniciada</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Reproducción detenida</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Grabación iniciada</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Grabación detenida</translation>
    </message>
</context>
</TS>

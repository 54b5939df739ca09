<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Medição</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Paleta</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Modo imagem</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Definições</translation>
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
        <translation>Gravar</translation>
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
        <translation>Relatório</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Guardar ficheiro</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Ficheiros de imagem(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Rodado </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> no sentido horário</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Espelho atual:</translation>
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
        <translation>Falha ao abrir o ficheiro:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Ficheiro aberto:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Não foi possível verificar o ficheiro transferido</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Não foi possível verificar o instalador, pelo que não foi iniciado</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>O ficheiro transferido é demasiado pequeno e não foi utilizado</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Não foi possível iniciar o instalador</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Ativar a medição global de temperatura</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Desativar a medição global de temperatura</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Ponto</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linha</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Retângulo</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Limpar tudo</translation>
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
        <translation>Isotérmica</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Espelho</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rodar</translation>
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
        <translation>Ferro</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Vermelho quente</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Branco quente</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Preto quente</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Brilho quente</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Azul frio</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Arco-íris</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Selva</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Noite</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Sépia</translation>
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
        <translation>Não instalado</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Atualizar lista</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Para instalar o controlador, execute driver_install.exe como administrador</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Para instalar o controlador, execute install-udev-rule.sh como administrador</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>O utilizador recusou os privilégios de administrador</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Não foi possível remover o controlador %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Parâmetros ambientais</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distância(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissividade</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidade</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosférica(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura refletida(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Unidade de temperatura</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Não é possível abrir o vídeo</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Não é possível descodificar o vídeo</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Redirecionamento para um endereço inseguro recusado: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Falha na escrita: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Sem dados há %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Transferência incompleta: %1 de %2 bytes</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Erro:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Endereço de transferência recusado (apenas https, ou http para este computador): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Outra transferência ainda está em curso</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Câmara</translation>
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
        <translation>Abrir pasta</translation>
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
        <translation>A vista 3D requer OpenGL 4.5</translation>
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
        <translation>Vista esquerda</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Vista direita</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Vista inferior</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Vista traseira</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Arrastar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Mudar o ângulo: arrastar com o botão esquerdo/direito    Zoom: roda do rato</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Vertical e horizontal</translation>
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
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Bem-vindo à sua viagem termográfica com a %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Este produto é comercializado em conjunto pela Halvern e pela Velquor Suite; o nome exato pode variar consoante a região, pelo que deve consultar o seu revendedor local para mais informações.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Imagem guardada</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Falha ao guardar a imagem</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Falha ao iniciar a gravação: parâmetro inválido</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Pasta inválida</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Nome de vídeo inválido</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Gravação: falha ao iniciar o codificador FFmpeg</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Erro de gravação: número de falhas</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Erro ao guardar rapho: número de falhas</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Número máximo excedido</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Tempo máximo excedido</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Erro de gravação: o ficheiro de vídeo não foi concluído</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Remoção do ficheiro:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> falhou</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Falha ao guardar a imagem: nome de ficheiro inválido</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Medições</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Eliminar um</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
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
        <translation>Média</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distância(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissividade</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidade</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Temperatura atmosférica(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Temperatura refletida(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Alarme de sobretemperatura</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Limite inferior(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Limite superior(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Introduza um número entre %1 e %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>São permitidas no máximo 10 medições</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Faltam as tabelas de correção de temperatura: as temperaturas são apresentadas sem correção</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Minimizar a janela interrompe a gravação</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Tem a certeza de que pretende sair?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Ligação perdida</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Erro: índice inválido</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Falha ao ligar o dispositivo:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Falha ao iniciar a transmissão: estado inválido</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Falha ao iniciar a transmissão, código:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Falha ao parar a transmissão: estado inválido</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Falha ao desligar o dispositivo: estado inválido</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>O dispositivo não está ligado</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Firmware atualizado</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Falha ao atualizar o firmware</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Ficheiro escrito</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Falha ao escrever o ficheiro</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Uma câmara está no modo de atualização: a última escrita do firmware não terminou. Volte a ligá-la; se continuar no modo de atualização, o firmware tem de ser escrito novamente.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>A resposta tem um tipo errado para %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>A resposta é maior do que %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>A resposta não é JSON válido: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>A resposta não é um objeto JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Falha ao verificar atualizações</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Versão atual:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Versão mais recente:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Não obtida</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Baixar</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Verificar</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Ficheiro aberto:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Vídeo inválido:</translation>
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
        <translation>Reproduzir</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Tem a certeza de que pretende eliminar os ficheiros selecionados?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Mudar o nome</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Nome alterado</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Falha ao mudar o nome</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Um nome só pode conter letras, algarismos e sublinhados</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Adicionar imagem</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Eliminar imagem</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Imagem visível alinhada</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Selecionar imagem</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Ficheiros de imagem (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Não é uma imagem legível:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Ligado·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Desligado·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Guardar as alterações?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Nenhum dispositivo detetado</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Produto:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Ligar</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Desligar</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Info. do dispositivo</translation>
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
        <translation>Confirmar</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Falha ao abrir o ficheiro:</translation>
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
        <translation>Relatório exportado com sucesso</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Falha ao exportar o relatório</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logotipo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Adicionar logotipo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Eliminar logotipo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Informações do dispositivo</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Informações da imagem</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Informações do ambiente</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissividade</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidade</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Temperatura atmosférica</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Temperatura refletida</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Resultados da medição</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Autor</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Observações</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Data e hora</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Nome:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Local:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>um nome de ficheiro não pode estar vazio, ser «.» ou «..», nem conter uma barra ou uma barra invertida</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Definições</translation>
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
        <translation>Ligado:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Reprodução iniciada</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Reprodução parada</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Gravação iniciada</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Gravação parada</translation>
    </message>
</context>
</TS>

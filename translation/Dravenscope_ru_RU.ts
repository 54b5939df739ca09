<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Палитра</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Режим</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Запись</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Сохр. как</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Затвор</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Сохранение файла</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>Файлы изображений(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Поворот </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> по часовой стрелке</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Текущее отражение:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Не удалось открыть файл:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Открыт файл:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>Не удалось проверить загруженный файл</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>Не удалось проверить установщик, он не запущен</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>Загруженный файл слишком мал и не был использован</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>Не удалось запустить установщик</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Включить измерение по всему кадру</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Отключить измерение по всему кадру</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Точка</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Очистить всё</translation>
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
        <translation>Изотерма</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Отражение</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Экспорт в PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Железо</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>Красный горячий</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>Белый горячий</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>Чёрный горячий</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>Сияющий горячий</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>Синий холодный</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Радуга</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Джунгли</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Ночь</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>Сепия</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>Лава</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>Медицинская</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>Драйвер</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>Не установлен</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Установить</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Обновить список</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Для установки драйвера запустите driver_install.exe от имени администратора</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Для установки драйвера запустите install-udev-rule.sh от имени администратора</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>Пользователь отказал в правах администратора</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>Не удалось удалить драйвер %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Параметры среды</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Расстояние(м)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Коэффициент излучения</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Влажность</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Температура атмосферы(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Отражённая температура(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Единица температуры</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Не удаётся открыть видео</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Не удаётся декодировать видео</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Перенаправление на небезопасный адрес отклонено: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Ошибка записи: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>Нет данных в течение %1 с</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Загрузка не завершена: %1 из %2 байт</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Ошибка:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Адрес загрузки отклонён (только https или http на этот компьютер): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Другая загрузка ещё выполняется</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Фото</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Драйвер</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>Для 3D-вида нужен OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D-вид</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Вид спереди</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Вид сверху</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Вид слева</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Вид справа</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Вид снизу</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Вид сзади</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Сдвиг</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Угол обзора: перетаскивание левой/правой кнопкой    Масштаб: колесо мыши</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>По вертикали и горизонтали</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>По вертикали</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>По горизонтали</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Добро пожаловать в мир тепловидения с %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>Этот продукт совместно продвигают Halvern и Velquor Suite; точное название может различаться в зависимости от региона, подробности уточняйте у местного дилера.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Изображение сохранено</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Не удалось сохранить изображение</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Не удалось начать запись: неверные параметры</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Недопустимая папка</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Недопустимое имя видео</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Запись: не удалось инициализировать кодировщик FFmpeg</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Ошибка записи: число сбоев</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Ошибка сохранения rapho: число сбоев</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Превышено максимальное количество</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Превышено максимальное время</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Ошибка записи: видеофайл не завершён</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Удаление файла:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> не удалось</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Не удалось сохранить изображение: недопустимое имя файла</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Измерения</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Сред.</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Расстояние(м)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Коэффициент излучения</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Влажность</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Температура атмосферы(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Отражённая температура(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Сигнал перегрева</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Нижний предел(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Верхний предел(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Введите число от %1 до %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>Можно добавить не более 10 измерений</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Нет таблиц коррекции температуры: температура показывается без коррекции</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>При сворачивании окна запись остановится</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Завершить работу программы?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Соединение потеряно</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Ошибка: недопустимый индекс</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Не удалось подключить устройство:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Не удалось запустить поток: недопустимое состояние</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Не удалось запустить поток, код:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Не удалось остановить поток: недопустимое состояние</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Не удалось отключить устройство: недопустимое состояние</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Устройство не подключено</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Прошивка обновлена</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Не удалось обновить прошивку</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Файл записан</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Не удалось записать файл</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>Камера находится в режиме обновления: последняя запись прошивки не завершилась. Переподключите камеру; если она останется в режиме обновления, прошивку нужно записать заново.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>В ответе неверный тип поля %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>Ответ больше %1 КБ</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>Ответ не является корректным JSON: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>Ответ не является объектом JSON</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Не удалось проверить обновления</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Текущая версия:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Последняя версия:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Не получено</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Скачать</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Проверить</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Открыт файл:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Недопустимое видео:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Удалить выбранные файлы?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Файл переименован</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Не удалось переименовать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>Имя может содержать только буквы, цифры и подчёркивания</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Добавить изображение</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Удалить изображение</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Совмещённое видимое изображение</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Выбор изображения</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Файлы изображений (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Не удаётся прочитать изображение:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Подключено·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Не подключено·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Пуск</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>Устройство не обнаружено</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Изделие:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Подключить</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Об устройстве</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>ОК</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Не удалось открыть файл:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Макс. темп.</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Мин. темп.</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Файл отчёта экспортирован</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Не удалось экспортировать файл отчёта</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>логотип</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Вставить логотип</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Удалить логотип</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Сведения об устройстве</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Сведения об изображении</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Условия съёмки</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Коэф. излучения</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Влажность</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Температура воздуха</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Отражённая темп.</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Результаты измерений</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Автор</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Примечания</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Дата и время</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>Имя файла:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>имя файла не может быть пустым, «.» или «..» и содержать косую или обратную косую черту</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Параметры среды</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Драйвер</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Подключено:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Отключено</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Воспроизведение начато</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Воспроизведение остановлено</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Запись начата</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Запись остановлена</translation>
    </message>
</context>
</TS>

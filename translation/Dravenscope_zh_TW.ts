<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>測溫</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>調色盤</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>影像模式</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>錄影</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存新檔</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>快門</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>報告</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>儲存檔案</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>影像檔案(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>已旋轉 </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> (順時針)</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>目前鏡像:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>開啟檔案失敗:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>已開啟檔案:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>無法驗證下載的檔案</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>無法驗證安裝程式，未啟動</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>下載的檔案太小，未使用</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>無法啟動安裝程式</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>開啟全域測溫</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>關閉全域測溫</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>點</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>線</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>全域</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>全部清除</translation>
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
        <translation>等溫線</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>對比度</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>鏡像</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋轉</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>匯出 PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>鐵紅</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>紅熱</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>白熱</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>黑熱</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>輝熱</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>藍冷</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>彩虹</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>叢林</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>夜間</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>棕褐</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>熔岩</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>醫療</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>驅動程式</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>未安裝</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>安裝驅動程式</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>重新整理裝置</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>請以系統管理員身分執行 driver_install.exe 安裝驅動程式</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>請以系統管理員身分執行 install-udev-rule.sh 安裝驅動程式</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>使用者拒絕了系統管理員權限</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>無法移除驅動程式 %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>環境參數</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>距離(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>發射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>濕度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>大氣溫度(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>反射溫度(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>溫度單位</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>無法開啟影片</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>無法解碼影片</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>已拒絕重新導向至不安全的位址: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>寫入失敗: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>%1 秒內未收到資料</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>下載不完整: %1/%2 位元組</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>錯誤:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>下載位址被拒絕（僅允許 https，或指向本機的 http）：%1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>另一個下載仍在進行</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>相機</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>相簿</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開啟</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>驅動程式</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>立體檢視需要 OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>立體</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>主檢視</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>俯視圖</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>左視圖</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>右視圖</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>仰視圖</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>後視圖</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>拖曳</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>改變視角: 按住左鍵或右鍵拖曳    縮放: 捲動滾輪</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>垂直和水平</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>None</source>
        <translation>無</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>歡迎使用 %1 開啟熱影像之旅</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>本產品由 Halvern 與 Velquor Suite 聯合銷售；確切名稱可能因地區而異，詳情請洽當地經銷商。</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>影像儲存成功</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>影像儲存失敗</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>開始錄影失敗，參數無效</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>資料夾無效</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>影片名稱無效</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>錄影 FFmpeg 編碼器初始化失敗</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>錄影錯誤: 失敗次數</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>儲存 rapho 錯誤: 失敗次數</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>超出最大數量</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>超出最長時間</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>錄影錯誤: 影片檔案未完成</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>刪除檔案:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> 失敗</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>影像儲存失敗：檔案名稱無效</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>全域</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>測溫項</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>刪除一項</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>最低</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>平均</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>距離(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>發射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>濕度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>大氣溫度(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>反射溫度(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>超溫警報</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>下限(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>上限(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>請輸入 %1 到 %2 之間的數字</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>測溫項最多為 10 個</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>缺少溫度校正表: 顯示的溫度未經校正</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>最小化視窗將停止錄影</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>確定要結束嗎？</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>連線已中斷</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>錯誤: 索引無效</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>連接裝置失敗:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>啟動視訊串流失敗: 狀態無效</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>啟動視訊串流失敗，傳回值:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>停止視訊串流失敗: 狀態無效</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>中斷裝置連線失敗: 狀態無效</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>裝置未連接</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>韌體升級成功</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>韌體升級失敗</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>檔案寫入成功</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>檔案寫入失敗</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>有相機處於升級模式：上次韌體寫入未完成。請重新連接相機；若仍處於升級模式，需要重新寫入韌體。</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>回覆中 %1 的類型錯誤</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>回覆大於 %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>回覆不是有效的 JSON：%1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>回覆不是 JSON 物件</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>檢查更新失敗</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>目前版本:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>最新版本:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>未取得</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下載</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>檢查</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>已開啟檔案:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>無效影片:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>確定要刪除所選檔案嗎？</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重新命名</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>重新命名成功</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>重新命名失敗</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>名稱只能包含字母、數字和底線</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>新增圖片</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>刪除圖片</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>對齊的可見光影像</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>選擇圖片</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>影像檔案 (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>無法讀取的影像:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>已連接·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>未連接·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>儲存變更嗎？</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>未偵測到裝置</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>產品:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>連接</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>中斷</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>裝置資訊</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確定</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>開啟檔案失敗:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>最高溫度</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>最低溫度</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>匯出報告檔案成功</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>匯出報告檔案失敗</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>標誌</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>新增標誌</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>刪除標誌</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>裝置資訊</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>影像資訊</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>環境資訊</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>發射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>濕度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>大氣溫度</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>反射溫度</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>量測結果</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>作者</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>備註</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>日期與時刻</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>檔案名稱:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>檔案名稱不能為空，不能是「.」或「..」，也不能包含斜線或反斜線</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>環境參數</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>驅動程式</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>已連接:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>已中斷連線</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>開始播放</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>停止播放</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>開始錄影</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>停止錄影</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>測定</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>カラーパレット</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>画像モード</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>撮影</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>録画</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>別名で保存</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>シャッター</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>レポート</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>ファイルの保存</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>画像ファイル(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>回転 </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> (時計回り)</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>現在のミラー:</translation>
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
        <translation>ファイルを開けませんでした:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>ファイルを開きました:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>ダウンロードしたファイルを検証できませんでした</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>インストーラーを検証できなかったため、起動しませんでした</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>ダウンロードしたファイルが小さすぎるため、使用しませんでした</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>インストーラーを起動できませんでした</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>全体の温度測定をオンにする</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>全体の温度測定をオフにする</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>ライン</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>全体</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>すべて消去</translation>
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
        <translation>等温線</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>ミラー</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>PDF出力</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>アイアンボウ</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>レッドホット</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>ホワイトホット</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>ブラックホット</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>グローリーホット</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>ブルーコールド</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>レインボー</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>ジャングル</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>ナイト</translation>
    </message>
    <message>
        <source>Sepia</source>
        <translation>セピア</translation>
    </message>
    <message>
        <source>Lava</source>
        <translation>溶岩</translation>
    </message>
    <message>
        <source>Medical</source>
        <translation>メディカル</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>ドライバー</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>未インストール</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>インストール</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>デバイスを更新</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>ドライバーをインストールするには、driver_install.exe を管理者として実行してください</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>ドライバーをインストールするには、install-udev-rule.sh を管理者として実行してください</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>管理者権限が拒否されました</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>ドライバー %1 を削除できませんでした</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>環境パラメーター</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>距離(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>放射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>湿度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>大気温度(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>反射温度(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>温度単位</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>動画を開けません</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>動画をデコードできません</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>安全でないアドレスへのリダイレクトを拒否しました: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>書き込みに失敗しました: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>%1 秒間データがありません</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>ダウンロードが不完全です: %1/%2 バイト</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>エラー:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>ダウンロードアドレスを拒否しました（https、またはこのコンピューターへの http のみ）: %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>別のダウンロードが実行中です</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>ドライバー</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>3D ビューには OpenGL 4.5 が必要です</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D ビュー</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>正面図</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>上面図</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>左側面図</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>右側面図</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>下面図</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>背面図</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>ドラッグ</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>視点の変更: 左または右ボタンでドラッグ    ズーム: マウスホイール</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>上下左右</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>上下</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>左右</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>%1 で熱画像の世界へようこそ</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>本製品は Halvern と Velquor Suite が共同で販売しています。正式な名称は地域によって異なる場合がありますので、詳しくはお近くの販売店にお問い合わせください。</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>画像を保存しました</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>画像を保存できませんでした</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>録画を開始できません: パラメーターが無効です</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>フォルダーが無効です</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>動画の名前が無効です</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>録画: FFmpeg エンコーダーを初期化できません</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>録画エラー: 失敗回数</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>rapho 保存エラー: 失敗回数</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>最大枚数を超えました</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>最大時間を超えました</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>録画エラー: 動画ファイルが完成していません</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>ファイルの削除:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> に失敗しました</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>画像を保存できませんでした: 無効なファイル名</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>全体</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>測定項目</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>1件削除</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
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
        <translation>放射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>湿度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>大気温度(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>反射温度(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>高温アラーム</translation>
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
        <translation>%1 から %2 までの数値を入力してください</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>測定項目は最大 10 個です</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>温度補正テーブルがありません: 温度は補正なしで表示されます</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>ウィンドウを最小化すると録画が停止します</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>終了してもよろしいですか？</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>接続が切断されました</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>エラー: インデックスが無効です</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>デバイスに接続できません:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>ストリームを開始できません: 状態が無効です</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>ストリームを開始できません。戻り値:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>ストリームを停止できません: 状態が無効です</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>デバイスを切断できません: 状態が無効です</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>デバイスが接続されていません</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>ファームウェアを更新しました</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>ファームウェアを更新できませんでした</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>ファイルを書き込みました</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>ファイルを書き込めませんでした</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>カメラが更新モードのままです：前回のファームウェア書き込みが完了していません。カメラを接続し直してください。更新モードのままの場合は、ファームウェアを書き込み直す必要があります。</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>応答の %1 の型が正しくありません</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>応答が %1 KB を超えています</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>応答が有効な JSON ではありません: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>応答が JSON オブジェクトではありません</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>アップデートの確認に失敗しました</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>現在のバージョン:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>最新バージョン:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>未取得</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>ダウンロード</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>ファイルを開きました:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>無効な動画:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>選択したファイルを削除してもよろしいですか？</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>名前を変更しました</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>名前を変更できませんでした</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>名前には英字、数字、アンダースコアのみ使用できます</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>画像を追加</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>画像を削除</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>位置合わせ済み可視画像</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>画像を選択</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>画像ファイル (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>読み込めない画像:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>接続済み·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>未接続·</translation>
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
        <translation>変更を保存しますか？</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>デバイスが見つかりません</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>製品:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>接続</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>切断</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>デバイス情報</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>確認</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>ファイルを開けませんでした:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>最高温度</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>最低温度</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>レポートファイルを出力しました</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>レポートファイルの出力に失敗しました</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>ロゴ</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>ロゴ追加</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>ロゴ削除</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>デバイス情報</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>画像情報</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>環境情報</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>放射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>湿度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>大気温度</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>反射温度</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>測定結果</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>作成者</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>備考</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>日時</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>ファイル名:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>場所:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>ファイル名は空、「.」、「..」にできず、スラッシュやバックスラッシュを含めることはできません</translation>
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
        <translation>言語</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>環境パラメーター</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>ドライバー</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>接続しました:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>切断しました</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>再生を開始しました</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>再生を停止しました</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>録画を開始しました</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>録画を停止しました</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>测温</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>调色板</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>图像模式</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>拍照</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录像</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>快门</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>报告</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>图像文件(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>已旋转 </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> (顺时针)</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>当前镜像:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>打开文件失败:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>已打开文件:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>无法验证下载的文件</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>无法验证安装程序，未启动</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>下载的文件太小，未使用</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>无法启动安装程序</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>开启全局测温</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>关闭全局测温</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>点</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>线</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>全局</translation>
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
        <translation>等温线</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>对比度</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>镜像</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>导出 PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>铁红</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>红热</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>白热</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>黑热</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>辉热</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>蓝冷</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>彩虹</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>丛林</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>夜间</translation>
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
        <translation>医疗</translation>
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation>驱动</translation>
    </message>
    <message>
        <source>Not Installed</source>
        <translation>未安装</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>安装驱动</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>刷新设备</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>请以管理员身份运行 driver_install.exe 安装驱动</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>请以管理员身份运行 install-udev-rule.sh 安装驱动</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>用户拒绝了管理员权限</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>无法删除驱动程序 %1</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>环境参数</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>距离(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>发射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>湿度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>大气温度(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>反射温度(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>温度单位</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>无法打开视频</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>无法解码视频</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>已拒绝重定向到不安全的地址: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>写入失败: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>%1 秒内未收到数据</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>下载不完整: %1/%2 字节</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>错误:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>下载地址被拒绝（仅允许 https，或指向本机的 http）：%1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>另一个下载仍在进行</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>相册</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>驱动</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>三维视图需要 OpenGL 4.5</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>三维</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>主视图</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>俯视图</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>左视图</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>右视图</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>仰视图</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>后视图</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>拖动</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>改变视角: 按住左键或右键拖动    缩放: 滚动滚轮</translation>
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
        <translation>无</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>欢迎使用 %1 开启热成像之旅</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>本产品由 Halvern 与 Velquor Suite 联合销售；具体名称可能因地区而异，详情请咨询当地经销商。</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>图像保存成功</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>图像保存失败</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>开始录像失败，参数无效</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>文件夹无效</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>视频名称无效</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>录像 FFmpeg 编码器初始化失败</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>录像错误: 失败次数</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>保存 rapho 错误: 失败次数</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>超出最大数量</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>超出最长时间</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>录像错误: 视频文件未完成</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>删除文件:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> 失败</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>图像保存失败：文件名无效</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>全局</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>测温项</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>删除一项</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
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
        <translation>距离(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>发射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>湿度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>大气温度(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>反射温度(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>超温报警</translation>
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
        <translation>请输入 %1 到 %2 之间的数字</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>测温项最多为 10 个</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>缺少温度校正表: 显示的温度未经校正</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>最小化窗口将停止录像</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>确定要退出吗？</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>错误: 索引无效</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>连接设备失败:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>启动视频流失败: 状态无效</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>启动视频流失败，返回值:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>停止视频流失败: 状态无效</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>断开设备失败: 状态无效</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>设备未连接</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>固件升级成功</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>固件升级失败</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>文件写入成功</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>文件写入失败</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>有相机处于升级模式：上次固件写入未完成。请重新连接相机；若仍处于升级模式，需要重新写入固件。</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>回复中 %1 的类型错误</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>回复大于 %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>回复不是有效的 JSON：%1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>回复不是 JSON 对象</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>检查更新失败</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>当前版本:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>最新版本:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>未获取</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>检查</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>已打开文件:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>无效视频:</translation>
    </message>
</context>
<context>
    <name>VideoMediaPlayer</name>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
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
        <translation>确定要删除所选文件吗？</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>重命名成功</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>重命名失败</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>名称只能包含字母、数字和下划线</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>添加图片</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>删除图片</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>对齐的可见光图像</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>选择图片</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>图像文件 (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>无法读取的图像:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>已连接·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>未连接·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>保存更改吗？</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>未检测到设备</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>产品:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>断开</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>设备信息</translation>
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
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>打开文件失败:</translation>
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
        <translation>导出报告文件成功</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>导出报告文件失败</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>标志</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>添加标志</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>删除标志</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>图像信息</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>环境信息</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距离</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>发射率</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>湿度</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>大气温度</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>反射温度</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>测量结果</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>作者</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>日期时间</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>文件名:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>位置:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>文件名不能为空，不能是“.”或“..”，也不能包含斜杠或反斜杠</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>环境参数</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>驱动</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>已连接:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>开始播放</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>停止播放</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>开始录像</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>停止录像</translation>
    </message>
</context>
</TS>

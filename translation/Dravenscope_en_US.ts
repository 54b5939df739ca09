<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BottomMenu</name>
    <message>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Palette</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>Image Mode</source>
        <translation>Image Mode</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Shutter</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>image files(*.jpg )</source>
        <translation>image files(*.jpg )</translation>
    </message>
</context>
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation>Rotated </translation>
    </message>
    <message>
        <source>°</source>
        <translation>°</translation>
    </message>
    <message>
        <source> clockwise</source>
        <translation> clockwise</translation>
    </message>
    <message>
        <source>Current mirror:</source>
        <translation>Current mirror:</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Open file failed:</source>
        <translation>Open file failed:</translation>
    </message>
    <message>
        <source>Open file:</source>
        <translation>Open file:</translation>
    </message>
    <message>
        <source>The downloaded file could not be verified</source>
        <translation>The downloaded file could not be verified</translation>
    </message>
    <message>
        <source>The installer could not be verified and was not started</source>
        <translation>The installer could not be verified and was not started</translation>
    </message>
    <message>
        <source>The downloaded file is too small and was not used</source>
        <translation>The downloaded file is too small and was not used</translation>
    </message>
    <message>
        <source>The installer could not be started</source>
        <translation>The installer could not be started</translation>
    </message>
</context>
<context>
    <name>DisplaySubMenu</name>
    <message>
        <source>Enable global temperature measurement</source>
        <translation>Enable global temperature measurement</translation>
    </message>
    <message>
        <source>Disable global temperature measurement</source>
        <translation>Disable global temperature measurement</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Rect</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Clear All</translation>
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
        <translation>Isothermal</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ironbow</source>
        <translation>Ironbow</translation>
    </message>
    <message>
        <source>RedHot</source>
        <translation>RedHot</translation>
    </message>
    <message>
        <source>WhiteHot</source>
        <translation>WhiteHot</translation>
    </message>
    <message>
        <source>BlackHot</source>
        <translation>BlackHot</translation>
    </message>
    <message>
        <source>GloryHot</source>
        <translation>GloryHot</translation>
    </message>
    <message>
        <source>BlueCold</source>
        <translation>BlueCold</translation>
    </message>
    <message>
        <source>Rainbow</source>
        <translation>Rainbow</translation>
    </message>
    <message>
        <source>Jungle</source>
        <translation>Jungle</translation>
    </message>
    <message>
        <source>Night</source>
        <translation>Night</translation>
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
        <translation>Medical</translation>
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
        <translation>Not Installed</translation>
    </message>
    <message>
        <source>Install Driver</source>
        <translation>Install Driver</translation>
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation>Refresh Devices</translation>
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation>Run driver_install.exe as administrator to install driver</translation>
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation>Run install-udev-rule.sh as administrator to install driver</translation>
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation>User refuses administrator privileges</translation>
    </message>
    <message>
        <source>The driver %1 could not be removed</source>
        <translation>The driver %1 could not be removed</translation>
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation>Env Params Setting</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distance(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Atmospheric Temperature(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Reflection Temperature(</translation>
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation>Temperature Unit</translation>
    </message>
</context>
<context>
    <name>FFmpegDecoder</name>
    <message>
        <source>Unable to open video</source>
        <translation>Unable to open video</translation>
    </message>
    <message>
        <source>Unable to decode video</source>
        <translation>Unable to decode video</translation>
    </message>
</context>
<context>
    <name>HttpManager</name>
    <message>
        <source>Redirect to an insecure address refused: %1</source>
        <translation>Redirect to an insecure address refused: %1</translation>
    </message>
    <message>
        <source>Write failed: %1</source>
        <translation>Write failed: %1</translation>
    </message>
    <message>
        <source>No data for %1 s</source>
        <translation>No data for %1 s</translation>
    </message>
    <message>
        <source>Incomplete download: %1 of %2 bytes</source>
        <translation>Incomplete download: %1 of %2 bytes</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message>
        <source>Download address refused (only https, or http to this computer): %1</source>
        <translation>Download address refused (only https, or http to this computer): %1</translation>
    </message>
    <message>
        <source>Another download is still running</source>
        <translation>Another download is still running</translation>
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
</context>
<context>
    <name>OpenglModule</name>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Main view</source>
        <translation>Main view</translation>
    </message>
    <message>
        <source>Top view</source>
        <translation>Top view</translation>
    </message>
    <message>
        <source>Left view</source>
        <translation>Left view</translation>
    </message>
    <message>
        <source>Right view</source>
        <translation>Right view</translation>
    </message>
    <message>
        <source>Bottom view</source>
        <translation>Bottom view</translation>
    </message>
    <message>
        <source>Rear view</source>
        <translation>Rear view</translation>
    </message>
    <message>
        <source>Drag</source>
        <translation>Drag</translation>
    </message>
    <message>
        <source>The 3-D view needs OpenGL 4.5</source>
        <translation>The 3-D view needs OpenGL 4.5</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</source>
        <translation>Change angle of view: left click and drag/right click and drag    Zoom: scroll wheel</translation>
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation>Vertical &amp; Horizontal</translation>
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
        <translation>None</translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation>Welcome to your thermal journey with the %1</translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation>Save image successfully</translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation>Save image failed</translation>
    </message>
</context>
<context>
    <name>Recording</name>
    <message>
        <source>Start recording failed, param invalid</source>
        <translation>Start recording failed, param invalid</translation>
    </message>
    <message>
        <source>Folder is inValid</source>
        <translation>Folder is inValid</translation>
    </message>
    <message>
        <source>Video name is inValid</source>
        <translation>Video name is inValid</translation>
    </message>
    <message>
        <source>Recording ffmpeg encode init fail</source>
        <translation>Recording ffmpeg encode init fail</translation>
    </message>
    <message>
        <source>Recording error: fail count</source>
        <translation>Recording error: fail count</translation>
    </message>
    <message>
        <source>Save rapho error: fail count</source>
        <translation>Save rapho error: fail count</translation>
    </message>
    <message>
        <source>Exceeded maximum number</source>
        <translation>Exceeded maximum number</translation>
    </message>
    <message>
        <source>Exceeded maximum time</source>
        <translation>Exceeded maximum time</translation>
    </message>
    <message>
        <source>Recording error: the video file was not completed</source>
        <translation>Recording error: the video file was not completed</translation>
    </message>
    <message>
        <source>Remove file:</source>
        <translation>Remove file:</translation>
    </message>
    <message>
        <source> failed</source>
        <translation> failed</translation>
    </message>
    <message>
        <source>Save image failed: invalid file name</source>
        <translation>Save image failed: invalid file name</translation>
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Measurements</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Delete One</source>
        <translation>Delete One</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Avg</source>
        <translation>Avg</translation>
    </message>
    <message>
        <source>Distance(m)</source>
        <translation>Distance(m)</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation>Atmospheric Temperature(</translation>
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation>Reflection Temperature(</translation>
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation>Over Temp Alarm</translation>
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation>Lower Limit(</translation>
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation>Upper Limit(</translation>
    </message>
    <message>
        <source>Enter a number from %1 to %2</source>
        <translation>Enter a number from %1 to %2</translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>The maximum number of temperature item is 10</translation>
    </message>
    <message>
        <source>Temperature correction tables are missing: temperatures are shown uncorrected</source>
        <translation>Temperature correction tables are missing: temperatures are shown uncorrected</translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation>Minimizing the window will stop recording</translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation>Are you sure to exit?</translation>
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation>Lost connection</translation>
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation>Error, index is inValid</translation>
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation>Connect device failed:</translation>
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation>Start stream failed: invalid status</translation>
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation>Start stream failed, ret:</translation>
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation>Stop stream failed: invalid status</translation>
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation>Disconnect device failed: invalid status</translation>
    </message>
    <message>
        <source>Device is not connected</source>
        <translation>Device is not connected</translation>
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation>Fw upgrade successfully</translation>
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation>Fw upgrade failed</translation>
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation>Single file write successfully</translation>
    </message>
    <message>
        <source>Single file write failed</source>
        <translation>Single file write failed</translation>
    </message>
    <message>
        <source>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</source>
        <translation>A camera is in its update mode: its last firmware write did not finish. Reconnect it; if it stays in update mode, its firmware must be written again.</translation>
    </message>
</context>
<context>
    <name>UpdateReply</name>
    <message>
        <source>The reply has a wrong type for %1</source>
        <translation>The reply has a wrong type for %1</translation>
    </message>
    <message>
        <source>The reply is larger than %1 KB</source>
        <translation>The reply is larger than %1 KB</translation>
    </message>
    <message>
        <source>The reply is not valid JSON: %1</source>
        <translation>The reply is not valid JSON: %1</translation>
    </message>
    <message>
        <source>The reply is not a JSON object</source>
        <translation>The reply is not a JSON object</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Check update failed</source>
        <translation>Check update failed</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>Current Version:</translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation>Latest Version:</translation>
    </message>
    <message>
        <source>Not obtained</source>
        <translation>Not obtained</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>Check</translation>
    </message>
</context>
<context>
    <name>VideoFrameProvider</name>
    <message>
        <source>Open file:</source>
        <translation>Open file:</translation>
    </message>
    <message>
        <source>Invalid video:</source>
        <translation>Invalid video:</translation>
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
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>ZoAlbum</name>
    <message>
        <source>Are you sure to delete this file(s)?</source>
        <translation>Are you sure to delete this file(s)?</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Rename successfully</source>
        <translation>Rename successfully</translation>
    </message>
    <message>
        <source>Rename failed</source>
        <translation>Rename failed</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>A name holds only letters, digits and underscores</source>
        <translation>A name holds only letters, digits and underscores</translation>
    </message>
</context>
<context>
    <name>ZoDashedRectangle</name>
    <message>
        <source>Add Image</source>
        <translation>Add Image</translation>
    </message>
    <message>
        <source>Delete Image</source>
        <translation>Delete Image</translation>
    </message>
    <message>
        <source>Aligned Visual Image</source>
        <translation>Aligned Visual Image</translation>
    </message>
    <message>
        <source>Select Image</source>
        <translation>Select Image</translation>
    </message>
    <message>
        <source>Image files (*.jpg *.png)</source>
        <translation>Image files (*.jpg *.png)</translation>
    </message>
    <message>
        <source>Not a readable image:</source>
        <translation>Not a readable image:</translation>
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation>Connected·</translation>
    </message>
    <message>
        <source>Unconnected·</source>
        <translation>Unconnected·</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Save the changes?</source>
        <translation>Save the changes?</translation>
    </message>
    <message>
        <source>No device detected</source>
        <translation>No device detected</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>Product:</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>DisConnect</translation>
    </message>
    <message>
        <source>Device Info</source>
        <translation>Device Info</translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>ZoPdf</name>
    <message>
        <source>Open file failed:</source>
        <translation>Open file failed:</translation>
    </message>
</context>
<context>
    <name>ZoReport</name>
    <message>
        <source>Max Temp</source>
        <translation>Max Temp</translation>
    </message>
    <message>
        <source>Min Temp</source>
        <translation>Min Temp</translation>
    </message>
    <message>
        <source>Export Report File Successfully</source>
        <translation>Export Report File Successfully</translation>
    </message>
    <message>
        <source>Export Report File Failed</source>
        <translation>Export Report File Failed</translation>
    </message>
    <message>
        <source>logo</source>
        <translation>logo</translation>
    </message>
    <message>
        <source>Add Logo</source>
        <translation>Add Logo</translation>
    </message>
    <message>
        <source>Delete Logo</source>
        <translation>Delete Logo</translation>
    </message>
    <message>
        <source>Device Information</source>
        <translation>Device Information</translation>
    </message>
    <message>
        <source>Image Information</source>
        <translation>Image Information</translation>
    </message>
    <message>
        <source>Environment Information</source>
        <translation>Environment Information</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Emissivity</source>
        <translation>Emissivity</translation>
    </message>
    <message>
        <source>Humidity</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>Atmospheric Temperature</source>
        <translation>Atmospheric Temperature</translation>
    </message>
    <message>
        <source>Reflection Temperature</source>
        <translation>Reflection Temperature</translation>
    </message>
    <message>
        <source>Measurement Results</source>
        <translation>Measurement Results</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Remarks</translation>
    </message>
    <message>
        <source>Datetime</source>
        <translation>Datetime</translation>
    </message>
    <message>
        <source>FileName:</source>
        <translation>FileName:</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Location:</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>a file name must not be empty, "." or "..", nor hold a slash or backslash</source>
        <translation>a file name must not be empty, "." or "..", nor hold a slash or backslash</translation>
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation>Env Params Setting</translation>
    </message>
    <message>
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation>Connect:</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation>Start Playing</translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation>Stop Playing</translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation>Start Recording</translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation>Stop Recording</translation>
    </message>
</context>
</TS>

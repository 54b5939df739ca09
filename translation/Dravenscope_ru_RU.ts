<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CentralModule</name>
    <message>
        <source>Rotated </source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>°</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source> clockwise</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Current mirror:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DriverInstallTool</name>
    <message>
        <source>Driver</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Not Installed</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Install Driver</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Refresh Devices</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Run driver_install.exe as administrator to install driver</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Run install-udev-rule.sh as administrator to install driver</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>DriverManager</name>
    <message>
        <source>User refuses administrator privileges</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>EnvSetting</name>
    <message>
        <source>Env Params Setting</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Distance(m)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Emissivity</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Humidity</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Temperature Unit</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>LeftMenu</name>
    <message>
        <source>Camera</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Photos</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Driver</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Vertical</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Horizontal</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Save image successfully</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Save image failed</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>RightMenu</name>
    <message>
        <source>Global</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Measurements</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Delete One</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Max</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Min</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Avg</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Distance(m)</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Emissivity</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Humidity</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Atmospheric Temperature(</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Reflection Temperature(</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Over Temp Alarm</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Lower Limit(</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Upper Limit(</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>Transfer</name>
    <message>
        <source>Lost connection</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Error, index is inValid</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Connect device failed:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Start stream failed: invalid status</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Start stream failed, ret:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Stop stream failed: invalid status</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Disconnect device failed: invalid status</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Device is not connected</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fw upgrade successfully</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Fw upgrade failed</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Single file write successfully</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Single file write failed</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>ZoDeviceInfo</name>
    <message>
        <source>Connected·</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Unconnected·</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Save the changes?</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>No device detected</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Product:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>DisConnect</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Device Info</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>ZoSettingMenu</name>
    <message>
        <source>Settings</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Env Params Setting</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Driver</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished" />
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Start Playing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Stop Playing</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Start Recording</source>
        <translation type="unfinished" />
    </message>
    <message>
        <source>Stop Recording</source>
        <translation type="unfinished" />
    </message>
</context>
</TS>

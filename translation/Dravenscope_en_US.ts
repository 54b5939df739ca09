<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation>The maximum number of temperature item is 10</translation>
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

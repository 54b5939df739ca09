<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="cs_CZ">
<context>
    <name>QmlGlobal</name>
    <message>
        <source>Vertical &amp; Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to your thermal journey with the %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This product is jointly marketed by Halvern and Velquor Suite; the exact name may vary by region, so please refer to your local dealer for details.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save image successfully</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save image failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Temperature</name>
    <message>
        <source>The maximum number of temperature item is 10</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TopMenu</name>
    <message>
        <source>Minimizing the window will stop recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure to exit?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ZoMessageBox</name>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Connect:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Playing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Playing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop Recording</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

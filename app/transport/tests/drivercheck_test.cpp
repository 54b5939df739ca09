// The driver tool's listing read into rows and removal requests, from golden outputs.

#include "drivercheck.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace
{

// In these cases the class GUID decides whether a camera is bound correctly. W5 is left alone on
// kWinUsb, W6 and W6Max on kLibusbK; kUsb is the class of a composite parent and counts as wrong
// on a camera function.
const char kWinUsb[] = "{88BAE032-5A81-49F0-BC3D-A4FF138216D6}";
const char kLibusbK[] = "{ECFB0CFD-74C4-4f52-BBF7-343461CD72AC}";
const char kUsb[] = "{36FC9E60-C465-11CF-8056-444553540000}";

// Ends in a blank line like a device block, so it reads as a block without fields and must give no
// row.
const char kHeading[] = "Velquor PnP Utility\r\n\r\n";

// One device block as the tool prints it; an empty driver prints no "Driver Name" line.
QByteArray block(const QString &instanceId, const QString &guid, const QString &driver,
                 const QString &description = "W8")
{
    // The padding after each colon belongs to the value until the planner trims it, and the blank
    // line added at the end closes the block.
    QString b = "Instance ID:                " + instanceId + "\r\n" +
                "Device Description:         " + description + "\r\n" +
                "Class Name:                 USBDevice\r\n" + "Class GUID:                 " + guid + "\r\n" +
                "Manufacturer Name:          Calvenda\r\n" + "Status:                     Started\r\n";
    if (!driver.isEmpty())
        b += "Driver Name:                " + driver + "\r\n";
    return (b + "\r\n").toUtf8();
}

// The ID has no "&MI_" part. A camera that is not composite has the same ID shape, so only the
// driver and description here tell the two apart.
QByteArray parent(const QString &ids, const QString &serial)
{
    return block(ids + "\\" + serial, kUsb, "usb.inf", "USB Composite Device");
}

struct Expected {
    QString display, driver, path;
};

// `complete` false stands for a listing cut short by the time-out. Rows and requests are compared
// in order, so they must be listed as the tool printed the blocks.
struct Case {
    const char *name;
    QByteArray output;
    bool complete;
    QList<Expected> rows;
    QStringList removals; // "driver|instance"
    QStringList spared;
};

// An empty driver name stays visible as a leading bar, as in "|" followed by the instance ID.
QStringList flatten(const QList<DriverRemoval> &list)
{
    QStringList out;
    for (const DriverRemoval &r : list)
        out << r.driverName + "|" + r.instanceId;
    return out;
}

} // namespace

TEST(DriverCheckPlan, GoldenOutputs)
{
    const QString w5 = "USB\\VID_3474&PID_45C2";
    const QString w6 = "USB\\VID_3474&PID_4281";
    const QString w8 = "USB\\VID_3474&PID_42A1";
    // A different vendor ID from the others: W6Max gets its row, but no removal even on the wrong
    // class.
    const QString max = "USB\\VID_0BDA&PID_5840";
    const QString w5fn = w5 + "&MI_00\\1-3";
    const QString w6fn = w6 + "&MI_00\\1-4";
    // Two functions of one camera on the same port, differing only in the MI_ number; each must
    // get its own row and request.
    const QString w8ir = w8 + "&MI_00\\1-5", w8vl = w8 + "&MI_02\\1-5";
    const QString maxfn = max + "&MI_00\\1-6";

    // Two cases rest on details. In the spared case "oem4.inf" and "OEM4.INF" must match
    // regardless of letter case, or W5's removal would take away the package W6 runs on. In the
    // time-out case, left(200) ends the W6 block right after its Class GUID line, before any
    // driver name, so with `complete` false only W5 remains.
    const QList<Case> cases = {
        {"nothing printed", QByteArray(), true, {}, {}, {}},
        {"heading only", kHeading, true, {}, {}, {}},
        {"right classes, parent blocks skipped",
         kHeading + parent(w5, "VQ45C20001") + block(w5fn, kWinUsb, "uvcvideo.inf") + parent(w6, "S") +
             block(w6fn, kLibusbK, "velquor-udev.inf") + parent(max, "M") + block(maxfn, kLibusbK, "x.inf"),
         true,
         {{"W5", "uvcvideo.inf", w5fn}, {"W6", "velquor-udev.inf", w6fn}, {"W6Max", "x.inf", maxfn}},
         {},
         {}},
        {"lower-case GUID matches",
         block(w5fn, QString(kWinUsb).toLower(), "oem3.inf"),
         true,
         {{"W5", "oem3.inf", w5fn}},
         {},
         {}},
        {"no driver line gives an empty driver name",
         block(w6fn, kLibusbK, ""),
         true,
         {{"W6", "", w6fn}},
         {},
         {}},
        {"W5 on libusbK is removed, W6 on WinUSB too",
         block(w5fn, kLibusbK, "oem7.inf") + block(w6fn, kWinUsb, "oem9.inf"),
         true,
         {{"W5", "oem7.inf", w5fn}, {"W6", "oem9.inf", w6fn}},
         {"oem7.inf|" + w5fn, "oem9.inf|" + w6fn},
         {}},
        {"two functions on a foreign driver: one request each",
         parent(w8, "S8") + block(w8ir, kUsb, "vqtest.inf") + block(w8vl, kUsb, "vqtest.inf"),
         true,
         {{"W8", "vqtest.inf", w8ir}, {"W8", "vqtest.inf", w8vl}},
         {"vqtest.inf|" + w8ir, "vqtest.inf|" + w8vl},
         {}},
        {"other vendors are never touched",
         block(maxfn, kWinUsb, "oem2.inf"),
         true,
         {{"W6Max", "oem2.inf", maxfn}},
         {},
         {}},
        {"a package a correctly bound camera uses is spared",
         block(w5fn, kLibusbK, "oem4.inf") + block(w6fn, kLibusbK, "OEM4.INF"),
         true,
         {{"W5", "oem4.inf", w5fn}, {"W6", "OEM4.INF", w6fn}},
         {},
         {"oem4.inf|" + w5fn}},
        {"a camera that is not a composite device is a row of its own",
         block(w6 + "\\S6", kLibusbK, "velquor-udev.inf", "W6") +
             block(w5 + "\\S5", kUsb, "vqtest.inf", "W5"),
         true,
         {{"W6", "velquor-udev.inf", w6 + "\\S6"}, {"W5", "vqtest.inf", w5 + "\\S5"}},
         {"vqtest.inf|" + w5 + "\\S5"},
         {}},
        {"values with extra spaces are trimmed",
         QByteArray("Instance ID:   ") + w5fn.toUtf8() +
             "   \r\nDevice Description:  W5 \r\nClass Name: USBDevice\r\n"
             "Class GUID:\t " +
             kWinUsb +
             " \t\r\nManufacturer Name: Calvenda\r\nStatus: Started\r\n"
             "Driver Name:    spaced.inf   \r\n\r\n",
         true,
         {{"W5", "spaced.inf", w5fn}},
         {},
         {}},
        {"too few fields is skipped",
         QByteArray("Instance ID: ") + w5fn.toUtf8() + "\r\nClass GUID: x\r\n\r\n",
         true,
         {},
         {},
         {}},
        {"a block cut off by the time-out takes no part",
         block(w5fn, kWinUsb, "uvcvideo.inf") + block(w6fn, kWinUsb, "cut.inf").left(200),
         false,
         {{"W5", "uvcvideo.inf", w5fn}},
         {},
         {}},
        {"names that are not bare .inf files still reach the removal check",
         block(w5fn, kLibusbK, "") + block(w8ir, kUsb, "bad name.inf"),
         true,
         {{"W5", "", w5fn}, {"W8", "bad name.inf", w8ir}},
         {"|" + w5fn, "bad name.inf|" + w8ir},
         {}},
    };

    for (const Case &c : cases) {
        // All cases share the checks below, so a failure needs the case name to be traced.
        SCOPED_TRACE(c.name);
        const DriverCheckPlan plan = planDriverCheck(c.output, c.complete);
        // Must be an ASSERT, since the loop indexes plan.items by the expected count; a mismatch
        // ends the test and skips the later cases.
        ASSERT_EQ(c.rows.size(), plan.items.size());
        for (int i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(c.rows[i].display, plan.items[i].displayName);
            EXPECT_EQ(c.rows[i].driver, plan.items[i].driverName);
            EXPECT_EQ(c.rows[i].path, plan.items[i].devicePath);
        }
        EXPECT_EQ(c.removals, flatten(plan.removals));
        // Spared requests are reported in their own list rather than dropped, so a removal missing
        // above must show up here.
        EXPECT_EQ(c.spared, flatten(plan.protectedRemovals));
    }
}

TEST(DriverCheckPlan, IdsComeFromTheTableRow)
{
    const DriverCheckPlan plan =
        planDriverCheck(block("USB\\VID_3474&PID_4A12&MI_00\\2-1.4", kWinUsb, "a.inf") +
                            block("USB\\VID_0BDA&PID_5840&MI_00\\2-2", kLibusbK, "b.inf"),
                        true);
    ASSERT_EQ(2, plan.items.size());
    // Both blocks carry the default description "W8", so this name can only come from the vendor
    // and product IDs.
    EXPECT_EQ("TX84", plan.items[0].displayName);
    EXPECT_EQ(0x3474, plan.items[0].vid);
    EXPECT_EQ(0x4A12, plan.items[0].pid);
    EXPECT_EQ(0x0BDA, plan.items[1].vid);
    EXPECT_EQ(0x5840, plan.items[1].pid);
}

TEST(DriverCheckPlan, BareInfNames)
{
    // Letter case is free and a hyphen is allowed in the name.
    for (const char *ok : {"oem12.inf", "UVCVIDEO.INF", "velquor-udev.inf"})
        EXPECT_TRUE(isBareInfName(ok)) << ok;
    // Rejected are an empty name or stem, another extension, white space, quotes and path
    // separators. The trailing newline is listed because a pattern ending in "$" can match before
    // it. planDriverCheck does not filter such names, as "bad name.inf" in its removals shows, so
    // this check is a separate step.
    for (const char *bad : {"", ".inf", "oem12.sys", "a b.inf", "a\tb.inf", "\"a.inf\"", "'a.inf'",
                            "../a.inf", "c:\\a.inf", "dir/a.inf", "a.inf\n"})
        EXPECT_FALSE(isBareInfName(bad)) << bad;
}

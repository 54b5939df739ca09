#include "drivercheck.h"

#include "driver_table.h"

#include <algorithm>

namespace
{

// The tool ends every block, its heading included, with an empty line.
const QByteArray kBlockEnd = QByteArrayLiteral("\r\n\r\n");

QList<QByteArray> splitBlocks(const QByteArray &output, bool complete)
{
    QList<QByteArray> blocks;
    int from = 0;
    for (int at; (at = output.indexOf(kBlockEnd, from)) >= 0; from = at + kBlockEnd.size())
        blocks << output.mid(from, at - from);
    if (complete && from < output.size())
        blocks << output.mid(from);
    return blocks;
}

// A value is the text after its label's colon, up to the end of its line.
QString field(const QList<QByteArray> &fields, int index)
{
    QByteArray v = fields.value(index);
    const int eol = v.indexOf('\r');
    if (eol >= 0)
        v.truncate(eol);
    const int lf = v.indexOf('\n');
    if (lf >= 0)
        v.truncate(lf);
    return QString::fromUtf8(v).trimmed();
}

// "USB\VID_1A2B&PID_3C4D" -> 0x1A2B, 0x3C4D.
void idsOf(const char *hardwareId, quint16 *vid, quint16 *pid)
{
    const QList<QByteArray> parts = QByteArray(hardwareId).split('&');
    const auto hexAfterUnderscore = [](const QByteArray &part) {
        return static_cast<quint16>(part.mid(part.indexOf('_') + 1).toUInt(nullptr, 16));
    };
    *vid = hexAfterUnderscore(parts.value(0));
    *pid = hexAfterUnderscore(parts.value(1));
}

struct CheckedRow {
    DeviceItem item;
    bool rightClass = false;
    bool makerDevice = false;
};

} // namespace

bool isBareInfName(const QString &driverName)
{
    if (driverName.size() <= 4 || !driverName.endsWith(QLatin1String(".inf"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : driverName)
        if (c.isSpace() || c < QChar(0x20) || c == '"' || c == '\'' || c == '/' || c == '\\')
            return false;
    return true;
}

DriverCheckPlan planDriverCheck(const QByteArray &toolOutput, bool complete)
{
    QList<CheckedRow> rows;
    for (const QByteArray &block : splitBlocks(toolOutput, complete)) {
        for (const vqdriver::DriverTableRow &row : vqdriver::kDriverTable) {
            // The composite parent carries the same IDs as its functions and is no row; a camera
            // that is not a composite device is a row of its own.
            if (!block.contains(row.hardwareId) || block.contains("USB Composite Device"))
                continue;
            const QList<QByteArray> fields = block.split(':');
            if (fields.size() < 5)
                continue;
            const QString instanceId = field(fields, 1);
            const QString classGuid = field(fields, 4);
            const QString driverName = fields.size() > 7 ? field(fields, 7) : QString();

            CheckedRow checked;
            quint16 vid = 0, pid = 0;
            idsOf(row.hardwareId, &vid, &pid);
            checked.item = DeviceItem(pid, vid, instanceId, QString::fromLatin1(row.displayName), driverName);
            checked.rightClass = classGuid.compare(QLatin1String(row.classGuid), Qt::CaseInsensitive) == 0;
            checked.makerDevice = instanceId.startsWith(
                QStringLiteral("USB\\VID_%1").arg(vqdriver::kMakerVendorId, 4, 16, QLatin1Char('0')),
                Qt::CaseInsensitive);
            rows << checked;
        }
    }

    DriverCheckPlan plan;
    for (const CheckedRow &r : rows) {
        plan.items << r.item;
        // Other vendors' cameras (the W6 MAX family) are never touched.
        if (r.rightClass || !r.makerDevice)
            continue;
        const DriverRemoval removal{r.item.driverName, r.item.devicePath};
        // Removing a package unbinds it from every device: spare one a correctly bound camera uses.
        const bool inUse =
            !r.item.driverName.isEmpty() && std::any_of(rows.begin(), rows.end(), [&](const CheckedRow &o) {
                return o.rightClass && o.item.driverName.compare(r.item.driverName, Qt::CaseInsensitive) == 0;
            });
        (inUse ? plan.protectedRemovals : plan.removals) << removal;
    }
    return plan;
}

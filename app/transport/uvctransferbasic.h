#pragma once

#include "framerecord.h"
#include "librarybinding.h"
#include "qb417_types.h"

#include <QString>

#include <cstdint>

// Lists the USB video devices that may be W6 MAX cameras, recognises one by its probe reply and
// gives the family's stream geometry, through the QB417 basic camera library. That library opens
// one camera at a time: every caller holds Transfer's scan mutex (or is Transfer's own thread
// sizing the ring, which touches no library).
class UvcTransferBasic
{
public:
    static constexpr int kModeCount = 64;

    UvcTransferBasic();

    // list: kDeviceListSize entries, zeroed by the caller; entry i is the library's record i.
    bool camera_list(DeviceEntry_t *list);
    // Probes the entry's camera (product type 4 on a positive reply, else 0) and writes its stream
    // modes (at most kModeCount) into `modes`.
    bool product_type_get(DeviceEntry_t &entry, FrameParams_t *modes);
    bool camera_close();
    // The family's geometry for product types 4 and 5; any other leaves the record alone. Always true.
    static bool frame_params_get(const DeviceEntry_t &entry, FrameParams_t &params);

    // Not called by the program.
    int device_info_get();
    bool probe_reply_get(char *byte3, char *byte2);
    QString version_get();
    int cmd_read(const void *record, int length, uint8_t *reply);

    // Stream modes of `count` format records: one mode per nonzero size and rate, at most
    // kModeCount; returns how many were written.
    static int stream_modes(const qb417_format_info *formats, int count, FrameParams_t *modes);
    // The camera libraries' identity of a listed entry (the name stays the entry's).
    static qb417_dev_cfg identity(const DeviceEntry_t &entry);
    // The same-device index of each valid entry: its position among all listed entries with the
    // same product and vendor ID.
    static void number_same_devices(DeviceEntry_t *list, int count);
    // Turns the camera libraries' device records into the listed entries, then numbers them. A
    // record without a product or vendor ID is left out, and one without a name when
    // `nameRequired`.
    static void take_listed(const qb417_dev_cfg *devices, DeviceEntry_t *list, bool nameRequired);

private:
    // The probe on the open camera: 0 and the reply, or the failure code (logged).
    int probe(uint8_t *reply);

    LibraryBinding m_library{QStringLiteral("QB417_basic/libwvcam"), "function is null: "};
};

#pragma once

#include "camerabackend.h"
#include "datatype.h"
#include "framerecord.h"
#include "librarybinding.h"
#include "qb417_types.h"

#include <QString>

#include <cstdint>

// Back-end of the W6 MAX family: opens one camera through the QB417 asic camera library, streams
// it, and sends its commands through the family's command library.
//
// Transfer holds two: the streaming one (open, stream, gain, flat-field, firmware; frame_get on
// the frame thread) and the identifying one, used only inside a scan under the scan mutex. The
// class takes no lock: Transfer stops the frame thread before it stops or closes, and the
// libraries accept a command while a frame fetch waits.
class UvcTransferAsic_384_640
{
public:
    UvcTransferAsic_384_640();
    ~UvcTransferAsic_384_640();
    UvcTransferAsic_384_640(const UvcTransferAsic_384_640 &) = delete;
    UvcTransferAsic_384_640 &operator=(const UvcTransferAsic_384_640 &) = delete;

    // Closes the camera again on any failure after it was opened.
    bool camera_open(const DeviceEntry_t &entry);
    // Fills pn, sn and fw; the result is that of the version read.
    bool device_info_get(DeviceInfo &info);
    bool camera_close();
    bool stream_start(const FrameParams_t &params);
    // The camera library's result of the last stream_start; -1 when it never reached the library.
    int stream_start_result() const { return m_startResult; }
    // One whole frame (the record's imageBytes + tempBytes) into raw.
    bool frame_get(uint8_t *raw);
    void stream_stop();
    bool gain_get(unsigned *out);
    bool gain_set(int gain);
    bool shutter_update();
    bool firmware_download(const QString &path);
    void log_level_set(int value);
    // Library housekeeping (not called by the program): the two libraries' version texts (empty
    // when missing), and the UVC devices the camera library lists, an entry set only when the
    // device has a product name.
    QString camera_version();
    QString command_version();
    bool camera_list(DeviceEntry_t *list);

    // Device commands of the command library (Transfer's dispatchers; not called by the program).
    // Image parameter codes: 1 brightness, 2 contrast, 3 spatial and 4 temporal noise reduction,
    // 5 detail enhancement, 6 automatic gain control mode, 9 its switch, 10 mirror, 11 flip.
    bool image_param_get(int code, unsigned *value);
    bool image_param_set(int code, unsigned value);
    bool zoom_set(double factor);
    bool palette_get(unsigned *index);
    bool palette_set(unsigned index);
    // Selectors: 0 on/off, 1 minimum interval, 2 maximum interval, 4 temperature threshold.
    using AutoShutterParams = ::AutoShutterParams;
    bool auto_shutter_get(AutoShutterParams &params);
    bool auto_shutter_set(const AutoShutterParams &params);
    bool restore_default();
    bool algorithm_param_save();
    bool shutter_manual_switch();
    // Selector 0: A (kind 3, 1/128), 1: B (kind 2, Celsius sent in kelvin), 2: C (kind 1, likewise),
    // 3: D (kind 4, 1/128).
    using TpdParams = ::TpdParams;
    bool tpd_params_get(TpdParams &params);
    bool tpd_params_set(const TpdParams &params);
    // The device word a temperature-measurement parameter is sent as; false outside 0..65535.
    static bool tpd_word(const TpdParams &params, uint16_t *word);
    bool shutter_temp_get(QString &text);
    bool frame_temp_info_get(void *out);
    bool sensor_id_get(QString &text);
    bool part_number_get(QString &text);
    bool serial_number_get(QString &text);
    // Combined mirror/flip value -> the bit one getter reports; false for values above 3.
    static bool mirror_flip_bit(int code, unsigned combined, unsigned *bit);
    // Program palette index <-> device value.
    static unsigned palette_to_device(unsigned index) { return index == 0 ? 0 : index + 1; }
    static unsigned palette_from_device(unsigned value) { return value == 0 ? 0 : value - 1; }

    // Register commands of the camera library (not called by the program).
    struct RegionReply {
        float values[3];   // the first three reply words, unscaled
        uint16_t extra[4]; // the next four
    };
    bool i2c_data_write(qb417_i2c_request *request);
    bool i2c_data_read(qb417_i2c_request *request);
    // header: 16 bytes, the command code in bytes 0 and 1; a, b, c (and n when not 0) are written
    // into it big-endian; n reply bytes (at most 248) are read into reply.
    bool register_command(uint8_t *header, uint16_t a, uint32_t b, uint32_t c, uint32_t n, uint8_t *reply);
    // Command 0x8611: the reply word at (x, y).
    bool point_value(uint16_t x, uint16_t y, float *value);
    // Commands 0x8911 and 0x8C11 over (x0, y0) - (x1, y1).
    bool region_values(uint16_t code, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, RegionReply *out);
    // 0x0F, 0x02 and sixteen zeros to register 0x1D00.
    bool fixed_command();

    // The levels log_level_set gives the camera and the command library for a switch value.
    static void log_levels(int value, int *camera, int *command);
    // "%1.%2" of version bytes 1 and 0.
    static QString fw_text(const uint8_t *version);
    // A device-information reply as Latin-1, up to the first NUL or its whole length.
    static QString latin1_text(const uint8_t *buffer, int size);

private:
    // Makes a command handle, releasing the previous one.
    bool newCommandHandle();
    void releaseCommandHandle();

    LibraryBinding m_camera{QStringLiteral("QB417_asic_384_640/libwvcam"), "function is null: "};
    LibraryBinding m_command{QStringLiteral("QB417_asic_384_640/libwvorder"), "function is null: "};

    DeviceEntry_t m_opened{};
    FrameParams_t m_stream{};
    void *m_cameraHandle = nullptr;
    void *m_commandHandle = nullptr;
    // The library keeps the address of this record while the stream runs.
    asic_stream_callback m_callback{};
    int m_startResult = 0;
};

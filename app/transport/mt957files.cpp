// Files the main family's camera takes through the update library: firmware images, configuration
// files and the file store.
#include "mt957transfer.h"

#include "appdirs.h"
#include "log.h"
#include "wvflash.h"
#include "wvhalo.h"
#include "wvorder.h"
#include "wvsensor.h"
#include "wvupdate.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
namespace
{

// A whole file in a zero-filled buffer one byte longer than the file.
struct FileBytes {
    // Owned here, so an early return in any method that loads a file frees the memory without
    // extra code.
    std::unique_ptr<uint8_t[]> data;
    // Length of the file alone, without the extra zero byte; this is the count handed to the
    // update library.
    qint64 size = 0;
};

// Unopened also covers a short read, and NoSpace also covers a file too long for a 32-bit count.
enum class ReadResult { Ok, Unopened, NoSpace };

// Sizes the buffer from the open file and reads it in one call. out.size is set before the limit
// is tested, so after NoSpace it still holds the real length for the log; after a failed open it
// keeps its old value.
ReadResult read_whole(const QString &path, FileBytes &out)
{
    // The path is opened as given (UTF-8 on this platform).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unopened;
    out.size = file.size();
    // The update library counts bytes in 32 bits.
    if (out.size < 0 || out.size >= qint64(UINT32_MAX))
        return ReadResult::NoSpace;
    // At most 4294967294 bytes get this far, so size + 1 still fits in 32 bits. The trailing
    // parentheses zero the buffer, an empty file still gets one byte, and nothrow gives a null
    // pointer instead of an exception.
    out.data.reset(new (std::nothrow) uint8_t[size_t(out.size) + 1]());
    if (!out.data)
        return ReadResult::NoSpace;
    // A file that shrank after size() was taken yields fewer bytes and is refused, so a partial
    // image is not sent to the camera.
    if (file.read(reinterpret_cast<char *>(out.data.get()), out.size) != out.size)
        return ReadResult::Unopened;
    return ReadResult::Ok;
}

bool read_file_logged(const QString &path, FileBytes &out, bool logLength)
{
    const ReadResult r = read_whole(path, out);
    if (r == ReadResult::Unopened) {
        log_printf(4, "firm path is invalid");
        return false;
    }
    if (logLength)
        log_printf(1, "firmware length is %lld", static_cast<long long>(out.size));
    if (r == ReadResult::NoSpace) {
        log_printf(4, "there is no more space!");
        return false;
    }
    return true;
}

// Hands the update library's reports to a Transfer-style callback.
struct ProgressRelay {
    // A copy of the caller's callback and context. The library gets the address of the relay
    // itself, so the relay must live until the library call returns; its users keep it on the
    // stack around that call.
    WriteProgress target;
    static void relay(float *fraction, void *self)
    {
        const WriteProgress &t = static_cast<ProgressRelay *>(self)->target;
        if (t.fn)
            t.fn(fraction, t.context);
    }
};

} // namespace

// Takes the handle and IDs, reads the image, asks for the channel type, turns a text description
// into a device record and only then starts the download. A failure in an earlier step returns
// before download_firmware is called.
bool MT957Transfer::fw_upgrade(const QString &path, const WriteProgress &progress)
{
    // Transfer's thread, which alone opens and closes: the chain stays as read here.
    void *command = nullptr;
    DeviceEntry_t selected{};
    {
        // The lock covers the two copies and not the download, because gain and stream calls on
        // other threads take the same mutex and would wait for the whole transfer.
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
        selected = m_selected;
    }
    if (!command) {
        log_printf(4, "fw_upgrade failed,invalid status");
        return false;
    }
    qDebug("fw_upgrade, path:%s", path.toUtf8().constData());
    FileBytes file;
    if (!read_file_logged(path, file, true))
        return false;

    auto channelType = RESOLVE_EXPORT(m_wvorder, adv_command_channel_type_get);
    int32_t type = 0;
    if (!channelType || channelType(static_cast<wvorder_handle *>(command), &type) != 0) {
        log_printf(4, "fail to get current command channel");
        return false;
    }
    // The IDs are written as hex without padding: pid 0x0010 and vid 0x3474 give
    // "pid=0x10,vid=0x3474".
    const QByteArray info = QStringLiteral("UVC_USB:pid=0x%1,vid=0x%2,sameidx=0;")
                                .arg(selected.pid, 0, 16)
                                .arg(selected.vid, 0, 16)
                                .toLatin1();
    dev_param *raw = nullptr;
    const int parsed = parse_device_information(type, info.constData(), &raw);
    // The record belongs to the caller, also when parsing failed.
    const std::unique_ptr<dev_param, decltype(&std::free)> param(raw, &std::free);
    // A zero code with a null record is refused too, since the record is passed straight to the
    // download.
    if (parsed != 0 || !param) {
        log_printf(4, "fail to parse device information:%s", info.constData());
        return false;
    }
    char target[512] = {};
    ProgressRelay relay{progress};
    // The cast cannot cut the length, as read_whole refuses files of 4294967295 bytes or more.
    const int rc = download_firmware(static_cast<wvorder_handle *>(command), param.get(), target,
                                     file.data.get(), uint32_t(file.size), &ProgressRelay::relay, &relay);
    log_printf(1, "fw_upgrade ret:%d", rc);
    return rc == 0;
}

// Sends a configuration file with state 0 set before it and state 1 after a successful write. The
// version comes from the file's own bytes and is what sys_version_get later returns.
bool MT957Transfer::system_cfg_write(const QString &path, const QString &deviceFileName,
                                     const WriteProgress &progress)
{
    void *command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
    }
    FileBytes file;
    if (!read_file_logged(path, file, false))
        return false;
    int major = 0, minor = 0;
    cfg_file_version(file.data.get(), file.size, &major, &minor);
    log_printf(1, "m_system_cfg is %d.%d,byteSize:%lld", major, minor, static_cast<long long>(file.size));
    const QString version = QStringLiteral("0.0.%1.%2").arg(major).arg(minor);

    cfg_state_set(command, 0, 1);
    ProgressRelay relay{progress};
    // A named object, because the pointer from constData() must stay valid during the library
    // call.
    const QByteArray name = deviceFileName.toUtf8();
    const int rc = single_file_write(static_cast<wvorder_handle *>(command), name.constData(),
                                     file.data.get(), uint32_t(file.size), &ProgressRelay::relay, &relay);
    if (rc != 0) {
        qDebug() << "====== fail to write normal file ======";
        return false;
    }
    cfg_state_set(command, 1, 1);
    qDebug() << "====== succeed to write normal file ======";
    // Only a file the camera took changes the version the program shows.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sysVersion = version;
    return true;
}

// Plain copy into the camera's store, with no progress, state command or version. It calls
// read_whole directly because its messages go to the debug output and not to the log.
bool MT957Transfer::normal_file_write(const QString &deviceFileName, const QString &localPath)
{
    void *command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
    }
    FileBytes file;
    const ReadResult r = read_whole(localPath, file);
    if (r == ReadResult::Unopened) {
        qDebug("fail to open file %s\n", localPath.toUtf8().constData());
        return false;
    }
    qDebug("local file length is %lld\n", static_cast<long long>(file.size));
    if (r == ReadResult::NoSpace) {
        qDebug("there is no more space!\n");
        return false;
    }
    // The update library passes this block on untouched; nothing reads it back.
    uint8_t user[101] = {};
    const QByteArray name = deviceFileName.toUtf8();
    const int rc = ::single_file_write(static_cast<wvorder_handle *>(command), name.constData(),
                                       file.data.get(), uint32_t(file.size), nullptr, user);
    if (rc != 0) {
        qDebug("====== fail to write normal file ======\n");
        return false;
    }
    qDebug("====== succeed to write normal file ======\n");
    return true;
}

// Reads the whole device file into memory before the local path is touched, so a failed read
// leaves the local file as it was.
bool MT957Transfer::read_single_file(const QString &deviceFileName, const QString &localPath)
{
    void *command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
    }
    const QByteArray name = deviceFileName.toUtf8();
    // Most files of the store fit the first buffer; the library reports the length of one that
    // does not, and a second read takes it whole.
    int32_t capacity = 64 * 1024;
    std::unique_ptr<uint8_t[]> buffer;
    int32_t length = 0;
    int rc = -1;
    // For a file of 100000 bytes the first pass offers 65536, gets 100000 back in length, and the
    // second pass reads with that capacity.
    for (int pass = 0; pass < 2; ++pass) {
        buffer.reset(new (std::nothrow) uint8_t[size_t(capacity) + 1]);
        if (!buffer) {
            qDebug("there is no more space!\n");
            return false;
        }
        // Goes in as the room available and comes back as the file's length, so it is set again on
        // each pass.
        length = capacity;
        rc = ::single_file_read(static_cast<wvorder_handle *>(command), name.constData(), buffer.get(),
                                &length, nullptr, nullptr);
        // A failure that reports no larger length ends the loop, as a bigger buffer would not cure
        // it.
        if (rc == 0 || length <= capacity)
            break;
        capacity = length;
    }
    // The length is tested even after a zero code, because the write below takes that many bytes
    // from the buffer.
    if (rc != 0 || length < 0 || length > capacity) {
        qDebug("fail to read file %s from the device, ret:%d\n", name.constData(), rc);
        return false;
    }
    // Written aside and renamed: a failed write leaves the previous local file.
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly)) {
        qDebug("fail to open file %s\n", localPath.toUtf8().constData());
        return false;
    }
    // commit() does the rename and is reached only after a complete write; otherwise QSaveFile
    // discards its temporary file.
    if (out.write(reinterpret_cast<const char *>(buffer.get()), length) != length || !out.commit()) {
        qDebug("fail to write file %s\n", localPath.toUtf8().constData());
        return false;
    }
    return true;
}

// Type 2 reads from the camera into localPath, while 0, 1 and 3 write to it. The methods called
// here take the device name first, and as both arguments are QString a swap would still compile.
bool MT957Transfer::cfg_file_write_by_type(const QString &localPath, const QString &deviceFileName, int type)
{
    // Runs before the type is looked at; the result is printed and does not stop the transfer.
    const int closed = cfg_file_close_all();
    qDebug() << "mt957_adv_cfg_file_close_all..ret = " << (closed == 0);
    switch (type) {
    case 0:
    case 1:
    case 3:
        return normal_file_write(deviceFileName, localPath);
    case 2: {
        qDebug() << "read_single_file begin";
        qDebug().noquote() << "file_path = " << localPath;
        const bool rst = read_single_file(deviceFileName, localPath);
        qDebug() << "read_single_file..rst = " << rst;
        return rst;
    }
    default:
        qDebug("===============wrong file type==================\n");
        return false;
    }
}

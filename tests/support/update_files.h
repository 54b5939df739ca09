// Files for the update tests: a configuration file and a firmware image a simulated main-family
// camera accepts, what the camera's file store holds, and files put where the HTTP fixture
// (http_fixture.py) serves them.
#pragma once

#include "file_bytes.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QString>

#include <cstring>

// 2000 bytes announcing configuration version 2.7 ("-v02.07" from byte 16).
inline QByteArray updateConfigFile()
{
    QByteArray cfg(2000, '\0');
    for (int i = 0; i < cfg.size(); ++i)
        cfg[i] = char(i * 31 + 7);
    std::memcpy(cfg.data() + 16, "-v02.07", 7);
    return cfg;
}

// 30000 bytes of a ROM-loader image of firmware 2.4.0.0.
inline QByteArray updateFirmwareImage()
{
    QByteArray v(30000, '\0');
    for (int i = 68; i < v.size(); ++i)
        v[i] = char(i * 7 + 3);
    std::memcpy(v.data(), "\x03\x00SR", 4);
    std::memcpy(v.data() + 4, "02.04.00.00", 11);
    return v;
}

// A file of the first simulated camera's store ("firmware image": the last firmware written);
// empty when there is none.
inline QByteArray simStoredFile(const char *name)
{
    int ids[8] = {};
    if (velquor_sim_device_ids(ids, 8) < 1)
        return QByteArray();
    const long n = velquor_sim_command_file_get(ids[0], name, nullptr, 0);
    if (n < 0)
        return QByteArray();
    QByteArray out(int(n), '\0');
    velquor_sim_command_file_get(ids[0], name, reinterpret_cast<unsigned char *>(out.data()), size_t(n));
    return out;
}

// Writes `bytes` as `name` below `folder`; returns their SHA-256 in lower-case hex.
inline QString serveFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    writeFile(QDir(folder).filePath(name), bytes);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

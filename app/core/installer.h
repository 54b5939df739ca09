#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Checks a downloaded program installer before it may run. A verifier must pin the expected
// publisher, not accept any valid signature.
class InstallerVerifier
{
public:
    virtual ~InstallerVerifier() = default;
    // `signature` is the detached signature the update service sent with the file (raw bytes).
    virtual bool verify(const QString &path, const QByteArray &signature) = 0;
};

// Starts a verified installer: by its full path, no arguments, detached from the program.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;
    virtual bool start(const QString &path) = 0;
};

// An Ed25519 signature over the whole file, checked by OpenSSL against the publisher's public
// key. The key is asked for at each verification (a changed setting counts at once); it is a
// SubjectPublicKeyInfo as PEM text or as the base64 of its DER bytes. No key, an unreadable key,
// a key of another type or a signature that does not match the file: not verified.
class SignedInstallerVerifier : public InstallerVerifier
{
public:
    using KeySource = std::function<QByteArray()>;
    explicit SignedInstallerVerifier(KeySource publicKey = pinnedPublicKey);
    bool verify(const QString &path, const QByteArray &signature) override;

    // The settings key "updatePublicKey" of settings.ini when set, else the key file installed
    // beside the program ("update-key.pem"); empty when neither is there.
    static QByteArray pinnedPublicKey();

private:
    KeySource m_publicKey;
};

// Makes the file executable for its owner only and starts it detached.
class ProcessInstallerLauncher : public InstallerLauncher
{
public:
    bool start(const QString &path) override;
};

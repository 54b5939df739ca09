/*
 * Checks an installer file against a separate Ed25519 signature and starts it as a process of its
 * own. verify takes the public key from its key source, decodes it to DER, maps the file and lets
 * OpenSSL check the signature, refusing with a log line at the first step that fails. start does
 * no verification itself, so the caller runs verify first and goes on only when it gives true.
 */
#include "installer.h"

#include "appdirs.h"
#include "log.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>

namespace
{

constexpr int kEd25519SignatureBytes = 64;

// PEM text or bare base64: the DER bytes of the key.
QByteArray keyDer(const QByteArray &text)
{
    QByteArray body;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        // Trimming copes with CRLF line ends, and dropping the dashed PEM lines leaves the same
        // base64 as a bare key.
        if (!line.startsWith("-----"))
            body += line;
    }
    // One stray character makes the whole key empty, which verify then refuses, rather than being
    // skipped.
    const auto decoded = QByteArray::fromBase64Encoding(body, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

struct PkeyFree {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

} // namespace

SignedInstallerVerifier::SignedInstallerVerifier(KeySource publicKey) : m_publicKey(std::move(publicKey)) {}

QByteArray SignedInstallerVerifier::pinnedPublicKey()
{
    const QSettings settings(appConfigDir() + QStringLiteral("settings.ini"), QSettings::IniFormat);
    const QByteArray configured = settings.value(QStringLiteral("updatePublicKey")).toString().toLatin1();
    // A key in the settings file wins; the update-key.pem beside the program is read only when
    // that entry is blank.
    if (!configured.trimmed().isEmpty())
        return configured;
    QFile installed(QCoreApplication::applicationDirPath() + QStringLiteral("/update-key.pem"));
    return installed.open(QIODevice::ReadOnly) ? installed.readAll() : QByteArray();
}

bool SignedInstallerVerifier::verify(const QString &path, const QByteArray &signature)
{
    const QByteArray name = path.toUtf8();
    const QByteArray der = keyDer(m_publicKey ? m_publicKey() : QByteArray());
    if (der.isEmpty()) {
        log_echo(4, "installer %s: no update public key is configured", name.constData());
        return false;
    }
    // d2i_PUBKEY moves the pointer it is given, so it gets a separate one.
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<EVP_PKEY, PkeyFree> key(d2i_PUBKEY(nullptr, &p, der.size()));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        log_echo(4, "installer %s: the update public key is not an Ed25519 key", name.constData());
        return false;
    }
    if (signature.size() != kEd25519SignatureBytes) {
        log_echo(4, "installer %s: no readable signature", name.constData());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) {
        log_echo(4, "installer %s cannot be read", name.constData());
        return false;
    }
    // Ed25519 signs the message itself, so the whole file is handed over at once.
    const uchar *data = file.map(0, file.size());
    if (!data) {
        log_echo(4, "installer %s cannot be read", name.constData());
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 hashes internally. Only 1 means a match: a negative error
    // result would count as true without the comparison.
    const bool ok =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                         size_t(signature.size()), data, size_t(file.size())) == 1;
    file.unmap(const_cast<uchar *>(data));
    if (!ok)
        log_echo(4, "installer %s: the signature does not match the publisher's key", name.constData());
    return ok;
}

bool ProcessInstallerLauncher::start(const QString &path)
{
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        log_echo(4, "installer %s cannot be made executable", path.toUtf8().constData());
        return false;
    }
    // The path is passed as the program with an empty argument list, so spaces in it do not split
    // it.
    return QProcess::startDetached(path, QStringList());
}

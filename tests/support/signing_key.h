#pragma once

// A throw-away Ed25519 key pair made by a test, to sign the installers it serves. Nothing of it
// is ever written to the source tree.

#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/pem.h>

class SigningKey
{
public:
    SigningKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
            EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~SigningKey() { EVP_PKEY_free(m_key); }
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    bool valid() const { return m_key != nullptr; }

    // The public half as PEM text ("-----BEGIN PUBLIC KEY-----" ...).
    QByteArray publicPem() const
    {
        QByteArray out;
        BIO *bio = BIO_new(BIO_s_mem());
        if (bio && m_key && PEM_write_bio_PUBKEY(bio, m_key) == 1) {
            char *data = nullptr;
            const long n = BIO_get_mem_data(bio, &data);
            out = QByteArray(data, int(n));
        }
        BIO_free(bio);
        return out;
    }

    // The raw signature (64 bytes) over the whole of `bytes`.
    QByteArray sign(const QByteArray &bytes) const
    {
        QByteArray sig(64, '\0');
        size_t len = size_t(sig.size());
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        const bool ok = ctx && m_key && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key) == 1 &&
                        EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(sig.data()), &len,
                                       reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       size_t(bytes.size())) == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? sig.left(int(len)) : QByteArray();
    }

private:
    EVP_PKEY *m_key = nullptr;
};

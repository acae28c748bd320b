// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/WinZipAes_p.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <memory>

namespace tessera {

namespace WinZipAes {
namespace {

constexpr qsizetype verifierLength = 2;
constexpr qsizetype authenticationLength = 10;
constexpr int rounds = 1000;
constexpr qsizetype blockLength = 16;
/// Key stream made per call of the cipher: 4096 blocks.
constexpr qsizetype chunkBlocks = 4096;

/// The bytes derived from the password, wiped when they go out of use.
struct DerivedKeys
{
    std::array<unsigned char, 2 * 32 + verifierLength> bytes{};
    DerivedKeys() = default;
    DerivedKeys(const DerivedKeys &) = delete;
    DerivedKeys &operator=(const DerivedKeys &) = delete;
    ~DerivedKeys() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

struct CipherFree
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

const EVP_CIPHER *blockCipher(int keyBits)
{
    switch (keyBits) {
    case 128:
        return EVP_aes_128_ecb();
    case 192:
        return EVP_aes_192_ecb();
    case 256:
        return EVP_aes_256_ecb();
    }
    return nullptr;
}

/// XORs `bytes` with the key stream: AES of the blocks 1, 2, 3... whose first eight bytes hold the
/// block number in little-endian order (the rest is zero). OpenSSL's own counter mode counts in
/// big-endian order, so the blocks are made here and encrypted as ECB.
bool applyKeyStream(QByteArray &bytes, const EVP_CIPHER *cipher, const unsigned char *key)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, key, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
        return false;
    QByteArray counters(chunkBlocks * blockLength, '\0');
    QByteArray stream(chunkBlocks * blockLength, Qt::Uninitialized);
    quint64 block = 1;
    for (qsizetype offset = 0; offset < bytes.size(); offset += counters.size()) {
        const qsizetype length = std::min(counters.size(), bytes.size() - offset);
        const qsizetype blocks = (length + blockLength - 1) / blockLength;
        for (qsizetype i = 0; i < blocks; ++i, ++block) {
            for (int b = 0; b < 8; ++b)
                counters[i * blockLength + b] = char((block >> (8 * b)) & 0xFF);
        }
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(stream.data()), &written,
                              reinterpret_cast<const unsigned char *>(counters.constData()), int(blocks * blockLength))
            != 1)
            return false;
        char *out = bytes.data() + offset;
        const char *keyStream = stream.constData();
        for (qsizetype i = 0; i < length; ++i)
            out[i] = char(out[i] ^ keyStream[i]);
    }
    return true;
}

} // namespace

std::variant<QByteArray, Failure> decrypt(QByteArrayView data, int keyBits, QByteArrayView password)
{
    const EVP_CIPHER *cipher = blockCipher(keyBits);
    const qsizetype keyLength = keyBits / 8;
    const qsizetype saltLength = keyLength / 2;
    if (!cipher || data.size() < saltLength + verifierLength + authenticationLength)
        return Failure::damaged;

    // The derived bytes: the AES key, the HMAC key, the password check.
    DerivedKeys keys;
    unsigned char *derived = keys.bytes.data();
    const qsizetype derivedLength = 2 * keyLength + verifierLength;
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), int(password.size()),
                               reinterpret_cast<const unsigned char *>(data.data()), int(saltLength), rounds,
                               int(derivedLength), derived)
        != 1)
        return Failure::damaged;
    const QByteArrayView verifier = data.sliced(saltLength, verifierLength);
    if (CRYPTO_memcmp(verifier.data(), derived + 2 * keyLength, verifierLength) != 0)
        return Failure::wrongPassword;

    const QByteArrayView encrypted
        = data.sliced(saltLength + verifierLength, data.size() - saltLength - verifierLength - authenticationLength);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macLength = 0;
    if (!HMAC(EVP_sha1(), derived + keyLength, int(keyLength),
              reinterpret_cast<const unsigned char *>(encrypted.data()), size_t(encrypted.size()), mac.data(),
              &macLength)
        || macLength < authenticationLength
        || CRYPTO_memcmp(mac.data(), data.sliced(data.size() - authenticationLength).data(), authenticationLength) != 0)
        return Failure::damaged;

    QByteArray plain = encrypted.toByteArray();
    if (!applyKeyStream(plain, cipher, derived))
        return Failure::damaged;
    return plain;
}

} // namespace WinZipAes

} // namespace tessera

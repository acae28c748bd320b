// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/Secret.h"

#include "signer/SignerError.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace tessera {

namespace {

// Creates, loads and compares the shared secret. generate() produces the same form that readFile()
// demands through isWellFormed(), so a generated secret can be written to a file and read back.
// Check keeps just a SHA-256 digest of the expected secret, and matches() hashes what it is
// offered before comparing.
std::array<unsigned char, 32> sha256(std::string_view text)
{
    std::array<unsigned char, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char *>(text.data()), text.size(), digest.data());
    return digest;
}

} // namespace

namespace Secret {

bool isWellFormed(std::string_view text)
{
    if (text.size() != 48)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string generate()
{
    unsigned char bytes[24];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw SignerError("generatorul de numere aleatoare al OpenSSL nu a răspuns");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        // The high half of the byte goes first: 0x3f becomes "3f", and 24 bytes become 48
        // characters.
        text += digits[b >> 4];
        text += digits[b & 0xf];
    }
    // OPENSSL_cleanse() is used because a plain memset() on a buffer about to go out of scope may
    // be optimised away.
    OPENSSL_cleanse(bytes, sizeof bytes);
    return text;
}

std::string readFile(const std::string &path)
{
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw SignerError("fișierul secretului „" + path + "” nu există sau nu este un fișier obișnuit");
    // Any group or other permission is refused, so 0640 fails (040 remains) while 0600 and 0400
    // pass.
    if ((status.st_mode & 077) != 0) {
        throw SignerError("fișierul secretului „" + path
                          + "” poate fi citit și de alți utilizatori; restrângeți accesul cu "
                            "„chmod 600 "
                          + path + "”");
    }
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof())
        throw SignerError("fișierul secretului „" + path + "” nu poate fi citit");
    // Trailing line ends are dropped, as the stored secret may end in one. Spaces stay and make
    // the check below fail.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!isWellFormed(text)) {
        // A rejected text may still be nearly the real secret, so it is wiped before the throw and
        // left out of the message.
        OPENSSL_cleanse(text.data(), text.size());
        throw SignerError("fișierul secretului „" + path
                          + "” trebuie să conțină exact 48 de caractere hexazecimale mici");
    }
    return text;
}

Check::Check(std::string_view expected)
    : m_digest(sha256(expected))
{
}

bool Check::matches(std::string_view offered) const
{
    const std::array<unsigned char, 32> digest = sha256(offered);
    // Both digests are 32 bytes, so the comparison covers the same length whatever the size of the
    // offered text, even when it is empty.
    return CRYPTO_memcmp(digest.data(), m_digest.data(), digest.size()) == 0;
}

} // namespace Secret

} // namespace tessera

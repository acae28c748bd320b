// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The pkcs11 engine is the way Debian's OpenSSL 3 reaches PKCS#11 tokens (there is no pkcs11
// provider package), and OpenSSL 3 marks the ENGINE interface deprecated; this file is the only
// user of it.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "signer/TokenKey.h"

#include <openssl/crypto.h>
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/ui.h>

#include <sys/stat.h>

#include <fstream>
#include <vector>

namespace tessera {

namespace {

// Loads a private key from a PKCS#11 token through OpenSSL's pkcs11 engine. TokenKey::load() has
// parse() split the URI into an `Attributes`: what the engine may see, and the PIN, PIN file and
// module path that are handled here. It then sets the module path, starts the engine, hands over
// the PIN and asks for the key, in that order. Failures pass through failWith() once OpenSSL is
// involved, so that its error queue is left empty, and messages about the key show the URI through
// withoutPin().
struct Attributes
{
    std::string engineUri; ///< "pkcs11:" and the path attributes other than pin-value
    std::string pin;
    // Tells an empty PIN from no PIN at all: only when this is set does load() send one to the
    // engine.
    bool hasPin = false;
    std::string pinSource;
    std::string modulePath;
};

// Drops empty parts, so "a;;b" gives "a" and "b", and an empty text gives an empty list.
std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        // Without a further separator the part runs to the end of the text; `start` then becomes
        // size + 1, which ends the loop.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape counts only with two hexadecimal digits after the "%": "%31" becomes 3 * 16 +
        // 1 = 49, the character "1". An incomplete one such as "%3" or "%zz" is copied as it
        // stands.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out.push_back(char(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Expects a text that isUri() accepts, because it skips the 7 characters of "pkcs11:" without
// looking at them.
Attributes parse(const std::string &uri)
{
    Attributes attributes;
    const size_t question = uri.find('?');
    // In "pkcs11:token=a?pin-value=1" the question mark is at 14, so 14 - 7 = 7 characters are
    // taken: "token=a".
    const std::string path = uri.substr(7, question == std::string::npos ? std::string::npos : question - 7);
    std::string kept;
    for (const std::string &attribute : split(path, ';')) {
        // A PIN among the path attributes is accepted too, but taken out, so that it does not stay
        // in the URI given to the engine. The other path attributes are kept undecoded.
        if (attribute.rfind("pin-value=", 0) == 0) {
            attributes.pin = percentDecoded(attribute.substr(10));
            attributes.hasPin = true;
            continue;
        }
        kept += (kept.empty() ? "" : ";") + attribute;
    }
    attributes.engineUri = "pkcs11:" + kept;
    if (question == std::string::npos)
        return attributes;
    for (const std::string &attribute : split(uri.substr(question + 1), '&')) {
        // Without "=" the whole attribute is the name and its value is empty.
        const size_t equals = attribute.find('=');
        const std::string name = attribute.substr(0, equals);
        const std::string value
            = equals == std::string::npos ? std::string() : percentDecoded(attribute.substr(equals + 1));
        if (name == "pin-value") {
            attributes.pin = value;
            attributes.hasPin = true;
        } else if (name == "pin-source") {
            attributes.pinSource = value;
        } else if (name == "module-path") {
            attributes.modulePath = value;
        } else {
            throw SignerError("atributul „" + name
                              + "” al URI-ului PKCS#11 nu este acceptat (se acceptă pin-value, "
                                "pin-source și module-path)");
        }
    }
    return attributes;
}

/// Reads the first line of the PIN file, which only its owner may read.
std::string readPinFile(std::string source)
{
    // The longer prefix is tested first, since "file:" would match it as well and leave the two
    // slashes in the path.
    if (source.rfind("file://", 0) == 0)
        source = source.substr(7);
    else if (source.rfind("file:", 0) == 0)
        source = source.substr(5);
    struct stat status
    {
    };
    if (::stat(source.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        throw SignerError("fișierul PIN-ului „" + source + "” nu există sau nu este un fișier obișnuit");
    // Any permission bit for group or others refuses the file: 0640 & 077 leaves 040, while 0600
    // and 0400 leave 0.
    if ((status.st_mode & 077) != 0) {
        throw SignerError("fișierul PIN-ului „" + source
                          + "” poate fi citit și de alți utilizatori; restrângeți accesul cu „chmod 600 " + source
                          + "”");
    }
    std::ifstream file(source, std::ios::binary);
    std::string pin;
    if (!file || !std::getline(file, pin))
        throw SignerError("fișierul PIN-ului „" + source + "” nu poate fi citit sau este gol");
    // std::getline() removes only the line feed, so a file with Windows line ends would otherwise
    // add a carriage return to the PIN.
    if (!pin.empty() && pin.back() == '\r')
        pin.pop_back();
    return pin;
}

/// A user interface that refuses every question: a service has no one to type a PIN.
UI_METHOD *noPrompt()
{
    // Made once, on the first call, and kept until the process ends; callers get a plain pointer
    // and must not destroy it.
    static const std::unique_ptr<UI_METHOD, decltype(&UI_destroy_method)> method = [] {
        std::unique_ptr<UI_METHOD, decltype(&UI_destroy_method)> made(UI_create_method("tessera-no-prompt"),
                                                                      &UI_destroy_method);
        UI_method_set_reader(made.get(), [](UI *, UI_STRING *) { return -1; });
        return made;
    }();
    return method.get();
}

// Gives back both references that load() holds: ENGINE_finish() the working one from
// ENGINE_init(), ENGINE_free() the one from ENGINE_by_id().
void releaseEngine(ENGINE *engine)
{
    ENGINE_finish(engine);
    ENGINE_free(engine);
}

[[noreturn]] void failWith(const std::string &what)
{
    ERR_clear_error();
    throw SignerError(what);
}

/// Why the token refused the key, from the reasons the module and the engine queued.
std::string refusalReason()
{
    std::string reasons;
    // ERR_get_error() takes each error off the queue, oldest first, so the reasons can be read
    // only once.
    while (const unsigned long code = ERR_get_error()) {
        if (const char *reason = ERR_reason_error_string(code))
            reasons += std::string(reasons.empty() ? "" : "; ") + reason;
    }
    if (reasons.find("PIN locked") != std::string::npos)
        return "PIN-ul tokenului este blocat";
    if (reasons.find("PIN incorrect") != std::string::npos || reasons.find("PIN len range") != std::string::npos)
        return "PIN-ul este greșit";
    if (reasons.find("object not found") != std::string::npos)
        return "tokenul sau obiectul nu există (ori PIN-ul lipsește)";
    return reasons.empty() ? "motivul nu este cunoscut" : reasons;
}

} // namespace

namespace TokenKey {

bool isUri(const std::string &text)
{
    return text.rfind("pkcs11:", 0) == 0;
}

std::string withoutPin(const std::string &uri)
{
    std::string out = uri;
    // Masks every occurrence, in the path or in the query: "pin-value=1234;id=1" becomes
    // "pin-value=***;id=1". The value ends at the next separator or at the end of the text.
    for (size_t at = out.find("pin-value="); at != std::string::npos; at = out.find("pin-value=", at + 1)) {
        const size_t start = at + 10;
        const size_t end = out.find_first_of(";&?", start);
        out.replace(start, (end == std::string::npos ? out.size() : end) - start, "***");
    }
    return out;
}

Loaded load(const std::string &uri)
{
    const std::string shown = withoutPin(uri);
    Attributes attributes = parse(uri);
    // A PIN file takes precedence over a pin-value in the same URI.
    if (!attributes.pinSource.empty()) {
        attributes.pin = readPinFile(attributes.pinSource);
        attributes.hasPin = true;
    }

    ENGINE *found = ENGINE_by_id("pkcs11");
    if (!found) {
        failWith("cheia „" + shown
                 + "” cere motorul pkcs11 al OpenSSL, care nu este instalat (pachetul libengine-pkcs11-openssl)");
    }
    // The module path must be set before ENGINE_init(), which loads the module. Until that call
    // succeeds only the reference from ENGINE_by_id() is held, so the error paths use
    // ENGINE_free() alone.
    if (!attributes.modulePath.empty()
        && !ENGINE_ctrl_cmd_string(found, "MODULE_PATH", attributes.modulePath.c_str(), 0)) {
        ENGINE_free(found);
        failWith("modulul PKCS#11 „" + attributes.modulePath + "” nu poate fi folosit");
    }
    if (!ENGINE_init(found)) {
        ENGINE_free(found);
        failWith("motorul pkcs11 nu poate porni modulul PKCS#11"
                 + (attributes.modulePath.empty() ? std::string() : " „" + attributes.modulePath + "”"));
    }
    // From here the shared pointer owns the engine, and a throw below releases it. `Loaded`
    // declares the engine before the key, so the key is destroyed first, while its engine still
    // works.
    Loaded loaded{std::shared_ptr<ENGINE>(found, &releaseEngine), nullptr};
    if (attributes.hasPin) {
        const bool set = ENGINE_ctrl_cmd_string(found, "PIN", attributes.pin.c_str(), 0) == 1;
        // Wipes this copy of the PIN before the result is looked at, so a refusal does not skip
        // it.
        OPENSSL_cleanse(attributes.pin.data(), attributes.pin.size());
        if (!set)
            failWith("PIN-ul nu poate fi transmis motorului pkcs11");
    }
    loaded.key.reset(ENGINE_load_private_key(found, attributes.engineUri.c_str(), noPrompt(), nullptr));
    // refusalReason() runs while the message is built, before failWith() clears the queue it
    // reads.
    if (!loaded.key)
        failWith("cheia „" + shown + "” nu poate fi încărcată din token: " + refusalReason());
    return loaded;
}

} // namespace TokenKey

} // namespace tessera

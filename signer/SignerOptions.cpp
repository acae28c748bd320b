// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "signer/SignerOptions.h"

#include "signer/SignerError.h"

#include <arpa/inet.h>

#include <charconv>
#include <map>

namespace tessera {

namespace {

// Turns the command line into a checked set of options. SignerOptions::parse() first walks the
// arguments and stores what they say, and only then judges the combination, so the options may
// come in any order. On the way parseListen() splits the listening address; afterwards require()
// refuses values that are still empty, and isLoopbackAddress() keeps development mode and plain
// HTTP on the local machine. A refusal leaves as a SignerError, so no half-filled options reach
// the caller.
void parseListen(const std::string &text, SignerOptions &options)
{
    // The last colon separates the port, because an IPv6 host has colons of its own: "[::1]:8443"
    // gives "[::1]" and "8443". Without a colon both parts stay empty and the check below refuses
    // them.
    const size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? std::string() : text.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    // The brackets only belong to the written form; isLoopbackAddress() compares with the bare
    // "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    int value = -1;
    // The number must use up the whole text: "8443x" stops at the "x" and is refused, "70000" is
    // read but lies past 65535, and a number too large for an int sets `error`.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (host.empty() || port.empty() || error != std::errc() || end != port.data() + port.size() || value < 0
        || value > 65535) {
        throw SignerError("--listen așteaptă ADRESĂ:PORT, de exemplu 127.0.0.1:8443 sau [::1]:8443, "
                          "nu „"
                          + text + "”");
    }
    options.host = host;
    options.port = value;
}

void require(const std::string &value, const char *option)
{
    // An option given with an empty value, such as "--cert=", counts as missing too.
    if (value.empty())
        throw SignerError(std::string("lipsește opțiunea ") + option + " (vedeți --help)");
}

} // namespace

bool isLoopbackAddress(const std::string &host)
{
    // Only the text is compared and no name is looked up, so another host name that resolves to
    // this machine still gives false.
    if (host == "localhost" || host == "::1")
        return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

SignerOptions SignerOptions::parse(int argc, const char *const *argv)
{
    SignerOptions options;
    // Maps each option that takes a plain text value to the member that receives it; a new option
    // of this kind needs only a line here. --listen is handled apart because it fills two members.
    const std::map<std::string, std::string SignerOptions::*> valued{
        {"--state-dir", &SignerOptions::stateDir},
        {"--cert", &SignerOptions::certificate},
        {"--key", &SignerOptions::key},
        {"--chain", &SignerOptions::chain},
        {"--tls-cert", &SignerOptions::tlsCertificate},
        {"--tls-key", &SignerOptions::tlsKey},
        {"--secret-file", &SignerOptions::secretFile},
    };
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool hasValue = false;
        // Cuts at the first "=" so that the value may hold more of them:
        // "--key=pkcs11:token=tessera" gives "--key" and "pkcs11:token=tessera".
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasValue = true;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--dev") {
            options.dev = true;
            continue;
        }
        if (name == "--plain-http") {
            options.plainHttp = true;
            continue;
        }
        const bool isListen = name == "--listen";
        const auto field = valued.find(name);
        if (!isListen && field == valued.end())
            throw SignerError("opțiune necunoscută „" + name + "” (vedeți --help)");
        if (!hasValue) {
            if (i + 1 >= argc)
                throw SignerError("opțiunea " + name + " cere o valoare");
            // Moves `i` past the value, so that the loop does not read it as an option. If an
            // option is repeated, the last value stays.
            value = argv[++i];
        }
        if (isListen)
            parseListen(value, options);
        else
            options.*(field->second) = value;
    }
    // Help needs none of the required options, so it returns before they are checked; an unknown
    // option has already thrown in the loop.
    if (options.help)
        return options;
    // The certificate, key and secret options are not asked for here, since run() replaces them
    // with the files from prepareDevState().
    if (options.dev) {
        require(options.stateDir, "--state-dir");
        if (!isLoopbackAddress(options.host))
            throw SignerError("în modul --dev serviciul ascultă doar pe interfața locală (127.0.0.1 sau ::1)");
        if (options.plainHttp)
            throw SignerError("--plain-http nu se folosește în modul --dev");
    } else {
        require(options.certificate, "--cert");
        require(options.key, "--key");
        // Without TLS the secret header would cross the network in clear text, hence the loopback
        // limit; the TLS files are then not required.
        if (options.plainHttp) {
            if (!isLoopbackAddress(options.host)) {
                throw SignerError("cu --plain-http serviciul ascultă doar pe interfața locală (127.0.0.1 sau ::1), "
                                  "în spatele unui proxy de pe aceeași mașină");
            }
        } else {
            require(options.tlsCertificate, "--tls-cert");
            require(options.tlsKey, "--tls-key");
        }
        require(options.secretFile, "--secret-file");
    }
    return options;
}

std::string SignerOptions::usage()
{
    return R"(Utilizare:
  tessera-signer --dev --state-dir DOSAR [--listen 127.0.0.1:PORT]
  tessera-signer --cert FIȘIER --key FIȘIER|URI [--chain FIȘIER] --tls-cert FIȘIER --tls-key FIȘIER
                 --secret-file FIȘIER [--listen ADRESĂ:PORT]
  tessera-signer --plain-http --cert FIȘIER --key FIȘIER|URI [--chain FIȘIER]
                 --secret-file FIȘIER --listen 127.0.0.1:PORT

Serviciul de semnare Tessera: primește manifestul unui permis prin POST la /tessera/sign.php,
verifică antetul X-Tessera-Secret și răspunde cu semnătura CMS detașată (DER) a manifestului.
Ascultă prin HTTPS (sau, cu --plain-http, prin HTTP doar pe interfața locală).

  --dev               mod de dezvoltare: la prima pornire creează în DOSAR o autoritate de
                      certificare locală, certificatul de semnare, certificatul TLS pentru
                      localhost și secretul; pornirile următoare le refolosesc
  --state-dir DOSAR   dosarul modului de dezvoltare (creat cu drepturile 0700)
  --cert FIȘIER       certificatul de semnare (PEM)
  --key FIȘIER|URI    cheia privată a certificatului de semnare: un fișier PEM necriptat sau
                      un URI PKCS#11 al cheii dintr-un token (modul hardware, SoftHSM), de
                      exemplu pkcs11:token=tessera;object=semnare?pin-source=file:/cale/pin;
                      atributele de interogare acceptate: pin-source (fișier cu PIN-ul, chmod
                      600), pin-value și module-path (implicit modulele înregistrate în p11-kit)
  --chain FIȘIER      certificatele intermediare incluse în fiecare semnătură (PEM)
  --tls-cert FIȘIER   lanțul certificatului TLS al serverului (PEM)
  --tls-key FIȘIER    cheia privată TLS (PEM)
  --secret-file FIȘIER  fișierul cu secretul partajat (48 de caractere hexazecimale mici),
                      accesibil doar proprietarului (chmod 600)
  --listen ADRESĂ:PORT  adresa de ascultare (implicit 127.0.0.1:8443; portul 0 alege unul liber)
  --plain-http        HTTP simplu în loc de HTTPS, pentru o copie a serviciului aflată în spatele
                      unui proxy de pe aceeași mașină, care încheie TLS; doar pe interfața locală
  --help              afișează acest text

La pornire scrie pe ieșirea standard, câte una pe linie: endpoint=URL și, în modul de
dezvoltare, ca=FIȘIER și secret-file=FIȘIER. Secretul nu este afișat niciodată.
)";
}

} // namespace tessera

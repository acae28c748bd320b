// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes how the signing client turns a finished reply (Qt's error code, HTTP status, body) into a
// signature or an error: every input must give exactly the outcome the client documents.
#include "services/signing/SigningAnswer_p.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace tessera;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_signinganswer: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Byte 0: Qt's error code (0...511 through byte 1's low bit); bytes 2-3: the status, or none when
    // the flag bit in byte 1 is set; the rest is the body.
    if (size < 4)
        return 0;
    const int code = data[0] | ((data[1] & 1) << 8);
    const bool noStatus = (data[1] & 2) != 0;
    const int status = (data[2] << 8) | data[3];
    SigningAnswer::Reply reply;
    reply.error = QNetworkReply::NetworkError(code);
    reply.errorText = QStringLiteral("Qt's text");
    if (!noStatus)
        reply.status = status;
    reply.body = QByteArray(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    enum class Outcome { signature, transport, badResponse, serverError };
    // A failed transport (Qt's network codes 1-99, its proxy connection codes 101-104) decides
    // first: a status that came before it is not the whole answer. Otherwise a status decides
    // whatever Qt's code says; without one, any code is the transport's failure.
    const bool transportFailed = (code >= 1 && code <= 99) || (code >= 101 && code <= 104);
    Outcome expected = Outcome::serverError;
    if (transportFailed)
        expected = Outcome::transport;
    else if (noStatus)
        expected = code != 0 ? Outcome::transport : Outcome::badResponse;
    else if (status == 200)
        expected = code == 0 ? Outcome::signature : Outcome::transport;

    try {
        const QByteArray signature = SigningAnswer::accept(reply);
        if (expected != Outcome::signature)
            fail("a signature where an error was due");
        if (signature != reply.body)
            fail("the signature is not the body byte for byte");
    } catch (const TransportError &error) {
        if (expected != Outcome::transport || error.code() != reply.error || error.message() != reply.errorText)
            fail("unexpected transport error");
    } catch (const SigningError &error) {
        if (error.kind() == SigningError::Kind::badResponse) {
            if (expected != Outcome::badResponse || !error.message().isEmpty())
                fail("unexpected bad response");
        } else {
            if (expected != Outcome::serverError)
                fail("unexpected server error");
            // The message is the body as text when it is valid UTF-8, every character kept (a leading
            // byte order mark too, which QString::fromUtf8 drops unless something precedes it), else "HTTP <status>".
            QString wanted = QStringLiteral("HTTP ") + QString::number(status);
            if (reply.body.isValidUtf8())
                wanted = QString::fromUtf8("." + reply.body).mid(1);
            if (error.message() != wanted)
                fail("the refusal's message is not the body's text or HTTP <status>");
        }
    }
    return 0;
}

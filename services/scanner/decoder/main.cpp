// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// tessera-decoder: reads the barcodes in one picture, in a process of its own so that a decoder
// crash, a runaway loop or a memory blow-up on a hostile picture never reaches the application.
//
// Usage: tessera-decoder [--max-memory-mb N] [--first-pass K]
// The request comes on standard input and the reply goes to standard output (see DecoderProtocol.h).
// Exit status 0 with a complete reply, 2 for a bad request or bad arguments.
//
// Built with TESSERA_DECODER_TEST_FAULTS (the tests' copy of the helper, never the installed one),
// TESSERA_DECODER_TEST_FAULT makes the helper misbehave: "abort" aborts at start,
// "hang" sleeps, "garbage" answers bytes that are not a reply, "abort-first-pass" aborts once the
// first detection pass it runs has started, "empty-first" answers a first barcode without text.

#include "services/scanner/decoder/DecoderProtocol.h"
#include "services/scanner/decoder/DetectionPlan_p.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace tessera;

namespace {

bool readExactly(int fd, void *buffer, std::size_t size)
{
    auto *out = static_cast<char *>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= std::size_t(n);
    }
    return true;
}

void writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            std::_Exit(3);
        bytes.remove_prefix(std::size_t(n));
    }
}

// gcc announces AddressSanitizer with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TESSERA_DECODER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSERA_DECODER_ASAN 1
#endif
#endif

void limitResources(unsigned long long maxMemoryMb)
{
    // A runaway detection is stopped by the parent's time-out; the CPU limit only makes sure that an
    // orphaned helper cannot spin for ever.
    const rlimit cpu{30, 31};
    setrlimit(RLIMIT_CPU, &cpu);
#ifdef TESSERA_DECODER_ASAN
    // AddressSanitizer reserves terabytes of address space for its shadow memory.
    (void)maxMemoryMb;
#else
    if (maxMemoryMb > 0) {
        const rlim_t bytes = rlim_t(maxMemoryMb) << 20;
        const rlimit memory{bytes, bytes};
        setrlimit(RLIMIT_AS, &memory);
    }
#endif
}

std::string_view testFault()
{
#ifdef TESSERA_DECODER_TEST_FAULTS
    const char *fault = std::getenv("TESSERA_DECODER_TEST_FAULT");
    return fault ? std::string_view(fault) : std::string_view();
#else
    return {};
#endif
}

} // namespace

int main(int argc, char **argv)
{
    unsigned long long maxMemoryMb = 0;
    unsigned long firstPass = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 < argc && arg == "--max-memory-mb")
            maxMemoryMb = std::strtoull(argv[++i], nullptr, 10);
        else if (i + 1 < argc && arg == "--first-pass")
            firstPass = std::strtoul(argv[++i], nullptr, 10);
        else
            return 2;
    }
    limitResources(maxMemoryMb);

    const std::string_view fault = testFault();
    if (fault == "abort")
        std::abort();
    if (fault == "hang")
        ::sleep(3600);
    if (fault == "garbage") {
        writeAll("not a reply\n");
        return 0;
    }
    if (fault == "empty-first") {
        std::string reply;
        DecoderProtocol::appendBarcode(reply, {"QRCode", ""});
        DecoderProtocol::appendBarcode(reply, {"QRCode", "second"});
        DecoderProtocol::appendEnd(reply);
        writeAll(reply);
        return 0;
    }

    char headerBytes[DecoderProtocol::requestHeaderSize];
    if (!readExactly(STDIN_FILENO, headerBytes, sizeof headerBytes))
        return 2;
    const auto header = DecoderProtocol::decodeRequestHeader(std::string_view(headerBytes, sizeof headerBytes));
    if (!header)
        return 2;
    LumImage image{int(header->width), int(header->height), int(header->stride), {}};
    image.pixels.resize(header->pixelBytes());
    if (!readExactly(STDIN_FILENO, image.pixels.data(), image.pixels.size()))
        return 2;

    bool started = false;
    const auto barcodes = detectBarcodes(image, std::uint32_t(firstPass), [&](std::uint32_t pass) {
        std::string record;
        DecoderProtocol::appendPass(record, pass);
        writeAll(record);
        if (!started && fault == "abort-first-pass" && firstPass == 0)
            std::abort();
        started = true;
    });
    std::string reply;
    for (const auto &barcode : barcodes)
        DecoderProtocol::appendBarcode(reply, barcode);
    DecoderProtocol::appendEnd(reply);
    writeAll(reply);
    // The reply is out (unbuffered); skip exit-time work, which has nothing left to do here.
    std::_Exit(0);
}

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/DecoderClient.h"

#include "services/scanner/HelperProcess.h"
#include "services/scanner/decoder/DecoderProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tessera {

using namespace Qt::StringLiterals;

namespace DecoderClient {

namespace {

using Clock = std::chrono::steady_clock;

bool isExecutable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

std::string_view bytesOf(const QImage &image)
{
    return {reinterpret_cast<const char *>(image.constBits()), std::size_t(image.sizeInBytes())};
}

// A fresh process faults in every page it touches, and a 12 MP picture is thousands of 4 KiB pages
// (about a third of the helper's time on a photo). glibc's malloc can ask for transparent huge
// pages instead; a tunable read at start-up, so it travels in the helper's environment.
std::vector<std::string> helperEnvironment()
{
    std::string tunables = qEnvironmentVariable("GLIBC_TUNABLES").toStdString();
    tunables = "GLIBC_TUNABLES=" + (tunables.empty() ? std::string() : tunables + ":") + "glibc.malloc.hugetlb=1";
    return {tunables};
}

} // namespace

QString executablePath()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSERA_DECODER");
    if (!fromEnvironment.isEmpty())
        return isExecutable(fromEnvironment) ? fromEnvironment : QString();
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u"/tessera-decoder"_s;
        if (isExecutable(beside))
            return beside;
    }
#ifdef TESSERA_DECODER_BUILD_PATH
    // Running from the build tree, where each program sits in its own folder.
    const QString built = QStringLiteral(TESSERA_DECODER_BUILD_PATH);
    if (isExecutable(built))
        return built;
#endif
    return {};
}

Result<std::vector<Symbol>> detect(const QImage &image, const Limits &limits)
{
    using R = FailureReason;
    const Clock::time_point deadline = Clock::now() + limits.timeout;
    if (image.isNull())
        return Failure{R::unusablePicture, {}};
    const QString program = executablePath();
    if (program.isEmpty())
        return Failure{R::decoderMissing, {}};

    // The helper only ever sees raw luminance: it never parses a file format.
    const QImage gray
        = image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return Failure{R::unusablePicture, QStringLiteral("no grey conversion")};
    DecoderProtocol::RequestHeader header;
    header.width = std::uint32_t(gray.width());
    header.height = std::uint32_t(gray.height());
    header.stride = std::uint32_t(gray.bytesPerLine());
    const auto headerBytes = DecoderProtocol::encodeRequestHeader(header);
    const std::vector<std::string_view> request{
        {reinterpret_cast<const char *>(headerBytes.data()), headerBytes.size()}, bytesOf(gray)};

    std::uint32_t firstPass = 0;
    for (int attempt = 0;; ++attempt) {
        std::vector<std::string> arguments{"--max-memory-mb", std::to_string(limits.maxMemoryMb)};
        if (firstPass > 0)
            arguments.insert(arguments.end(), {"--first-pass", std::to_string(firstPass)});
        const HelperProcess::Outcome outcome
            = HelperProcess::run(program.toStdString(), arguments, request, deadline, helperEnvironment());
        const auto reply = DecoderProtocol::parseReply(outcome.output);
        switch (outcome.exit) {
        case HelperProcess::Exit::failedToStart:
            return Failure{R::decoderNotStarted, program};
        case HelperProcess::Exit::timedOut:
            return Failure{R::decoderTimedOut, QStringLiteral("%1 ms").arg(limits.timeout.count())};
        case HelperProcess::Exit::finished: {
            if (outcome.status != 0)
                return Failure{R::decoderGarbled, QStringLiteral("exit status %1").arg(outcome.status)};
            if (!reply || !reply->complete)
                return Failure{R::decoderGarbled, QStringLiteral("%1 bytes of answer").arg(outcome.output.size())};
            std::vector<Symbol> symbols;
            for (const auto &barcode : reply->barcodes)
                symbols.push_back({QString::fromStdString(barcode.symbology), QString::fromStdString(barcode.text)});
            return symbols;
        }
        case HelperProcess::Exit::crashed:
            break;
        }
        const Failure crash{R::decoderCrashed,
                            reply && reply->lastPass
                                ? QStringLiteral("signal %1 in pass %2").arg(outcome.status).arg(*reply->lastPass)
                                : QStringLiteral("signal %1").arg(outcome.status)};
        // Only a crash inside a known pass is worth another try, without that pass.
        if (attempt > 0 || !reply || !reply->lastPass || Clock::now() >= deadline)
            return crash;
        firstPass = *reply->lastPass + 1;
    }
}

} // namespace DecoderClient

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/scanner/Engines.h"

#include "services/scanner/BarcodeScanner.h"
#include "services/scanner/ScannerFormats.h"

#include <ZXing/ReadBarcode.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace tessera {

using namespace Qt::StringLiterals;

namespace {

// Gives three barcode readers one common result, EngineRead, so that their answers and times can
// be compared. The scanner is called directly, ZXing runs in a forked child that reports through a
// pipe, and zbarimg runs as a separate program whose XML output is parsed. Text and format are set
// together or stay empty, and formats from ZXing and zbarimg both pass through
// BarcodeScanner::mapFormat. This helper times the scanner and zbarimg, while the ZXing child uses
// its own clock.
double millisecondsSince(const QElapsedTimer &clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// Turns zbarimg's type names into the ZXing spelling, so that one mapFormat call serves both
// engines: I2/5 becomes ITF. A name not in the table passes through unchanged.
QString zxingName(const QString &zbarName)
{
    static const QHash<QString, QString> names{
        {u"QR-Code"_s, u"QRCode"_s}, {u"CODE-128"_s, u"Code128"_s}, {u"CODE-39"_s, u"Code39"_s},
        {u"CODE-93"_s, u"Code93"_s}, {u"I2/5"_s, u"ITF"_s},         {u"PDF417"_s, u"PDF417"_s},
        {u"EAN-13"_s, u"EAN-13"_s},  {u"EAN-8"_s, u"EAN-8"_s},      {u"UPC-A"_s, u"UPC-A"_s},
        {u"UPC-E"_s, u"UPC-E"_s},    {u"CODABAR"_s, u"Codabar"_s},  {u"DataBar"_s, u"DataBar"_s},
    };
    return names.value(zbarName, zbarName);
}

} // namespace

EngineRead readWithScanner(const QImage &image)
{
    QElapsedTimer clock;
    clock.start();
    const auto result = BarcodeScanner::scanNow(image);
    EngineRead read;
    read.milliseconds = millisecondsSince(clock);
    if (result) {
        read.text = result->value;
        read.format = result->format;
    }
    return read;
}

EngineRead readWithZxingDefaults(const QImage &gray)
{
    EngineRead read;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return read;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeEnds[0]);
        const auto start = std::chrono::steady_clock::now();
        // Expects one byte per pixel. The row stride is passed because QImage pads rows to four
        // bytes: a 401 pixel wide picture has rows of 404 bytes.
        const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                    int(gray.bytesPerLine()));
        const ZXing::Results results = ZXing::ReadBarcodes(view, ZXing::DecodeHints{});
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::string out = std::to_string(ms) + '\n';
        // The message is the time, the format name and the text, split by line breaks. Only the
        // first result is sent, and without a valid one the message ends after the time.
        if (!results.empty() && results.front().isValid())
            out += std::string(ZXing::ToString(results.front().format())) + '\n' + results.front().text();
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(pipeEnds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[4096];
    // Reads to the end before waitpid, since a child with more output than the pipe holds would
    // block and never exit. The end arrives only because the parent closed its own write end
    // first.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An abort ends the child by a signal, so WIFEXITED is false; the time then stays 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        read.crashed = true;
        return read;
    }
    const auto firstBreak = out.find('\n');
    read.milliseconds = std::stod(out.substr(0, firstBreak));
    // For 12.500000, QRCode and hello the breaks are at 9 and 16. Later breaks belong to the text
    // and are kept.
    const auto secondBreak = out.find('\n', firstBreak + 1);
    if (secondBreak != std::string::npos) {
        read.format = BarcodeScanner::mapFormat(
            QString::fromStdString(out.substr(firstBreak + 1, secondBreak - firstBreak - 1)));
        read.text = QString::fromStdString(out.substr(secondBreak + 1));
    }
    return read;
}

EngineRead readWithZbarimg(const QString &path)
{
    EngineRead read;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(u"zbarimg"_s, {u"-q"_s, u"--xml"_s, u"-Supca.enable"_s, u"-Supce.enable"_s, path});
    process.waitForFinished(60000);
    read.milliseconds = millisecondsSince(clock);
    // Only an abnormal end counts as a crash. A nonzero exit code goes on to the parsing, where
    // missing output simply gives no match.
    if (process.exitStatus() != QProcess::NormalExit) {
        read.crashed = true;
        return read;
    }
    // <symbol type='QR-Code' ...><data [format='base64']><![CDATA[...]]></data>
    static const QRegularExpression symbol(
        uR"(<symbol type='([^']+)'[^>]*><data( format='base64')?[^>]*><!\[CDATA\[(.*?)\]\]></data>)"_s,
        QRegularExpression::DotMatchesEverythingOption);
    const QString xml = QString::fromUtf8(process.readAllStandardOutput());
    const auto match = symbol.match(xml);
    if (match.hasMatch()) {
        read.format = BarcodeScanner::mapFormat(zxingName(match.captured(1)));
        // Group 2 is filled only when the data element is marked as base64; otherwise the CDATA
        // content is the text itself.
        read.text = match.captured(2).isEmpty()
            ? match.captured(3)
            : QString::fromUtf8(QByteArray::fromBase64(match.captured(3).toLatin1()));
    }
    return read;
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the barcode scanner, and (with --report or --report-upscaled) its accuracy on the shared
// picture set, and on sets drawn by a generator, beside zbarimg and ZXing's defaults.
//
//   bench_scanner                              Google Benchmark timings
//   bench_scanner --report [DIR...]            per-symbology tables for the shared pictures as stored,
//                                              then for each DIR holding an expected.jsonl (for example
//                                              drawn by bench/scanner/make_samples.py or the shared
//                                              set's make_photos.py)
//   bench_scanner --report-upscaled [DIR...]   the same with every picture scaled to about 12 MP

#include "bench/scanner/AccuracyReport.h"
#include "bench/scanner/SharedSet.h"
#include "services/scanner/BarcodeScanner.h"
#include "services/scanner/DecoderClient.h"
#include "services/scanner/HelperProcess.h"
#include "services/scanner/PictureDecoding.h"
#include "services/scanner/decoder/DecoderProtocol.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>

#include <cstring>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

QImage sharedPicture(const char *file)
{
    return decodePicture(readFile(sharedBarcodesFolder() + u'/' + QString::fromLatin1(file)));
}

// The whole scan of a decoded picture: conversion, process hop, detection.
void scanPicture(benchmark::State &state, const char *file)
{
    const QImage image = sharedPicture(file);
    if (image.isNull()) {
        state.SkipWithError("shared picture missing (see the note above)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BarcodeScanner::scanNow(image));
}
BENCHMARK_CAPTURE(scanPicture, small_qr, "qrcode-1/1.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanPicture, ean13_photo_of_product, "ean13-2/03.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanPicture, no_code, "falsepositives-2/01.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanPicture, photo_12mp_qr, "photos/qrcode-0.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanPicture, photo_12mp_pdf417, "photos/pdf417-1.jpg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanPicture, photo_12mp_no_code, "photos/nocode-0.jpg")->Unit(benchmark::kMillisecond);

// Decoding the file bytes of a 12 MP JPEG, which scanBytes() adds before the scan.
void decodeJpeg12Mp(benchmark::State &state)
{
    const QByteArray bytes = readFile(sharedBarcodesFolder() + u"/photos/qrcode-0.jpg"_s);
    if (bytes.isEmpty()) {
        state.SkipWithError("shared picture missing (see the note above)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(decodePicture(bytes));
}
BENCHMARK(decodeJpeg12Mp)->Unit(benchmark::kMillisecond);

// The process hop alone: start the helper, hand it a picture it rejects at once (stride below the
// width), read its exit. Compared with QProcess doing the same from this thread.
std::string rejectedRequest(std::uint32_t side)
{
    DecoderProtocol::RequestHeader header{side, side, side - 1, DecoderProtocol::luminance8};
    const auto bytes = DecoderProtocol::encodeRequestHeader(header);
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

void hopPosixSpawn(benchmark::State &state)
{
    const std::string request = rejectedRequest(64);
    for (auto _ : state) {
        auto outcome = HelperProcess::run(TESSERA_DECODER_PATH, {}, {request},
                                          std::chrono::steady_clock::now() + std::chrono::seconds(5));
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(hopPosixSpawn)->Unit(benchmark::kMillisecond);

void hopQProcess(benchmark::State &state)
{
    const std::string request = rejectedRequest(64);
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(TESSERA_DECODER_PATH), {});
        process.waitForStarted();
        process.write(request.data(), qint64(request.size()));
        process.closeWriteChannel();
        process.waitForFinished();
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}
BENCHMARK(hopQProcess)->Unit(benchmark::kMillisecond);

// A blank 12 MP picture: the 12 MB transfer and every detection pass, none of which finds anything.
void scanBlank12Mp(benchmark::State &state)
{
    QImage blank(4000, 3000, QImage::Format_Grayscale8);
    blank.fill(255);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecoderClient::detect(blank));
}
BENCHMARK(scanBlank12Mp)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("TESSERA_DECODER", TESSERA_DECODER_PATH);
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const bool report = std::strcmp(argv[i], "--report") == 0;
        if (report || std::strcmp(argv[i], "--report-upscaled") == 0) {
            QStringList extraSets;
            for (int j = i + 1; j < argc; ++j)
                extraSets << QString::fromLocal8Bit(argv[j]);
            return printAccuracyReport(!report, extraSets);
        }
    }
    // Without the shared pictures the benchmarks of drawn and blank pictures still run; the others
    // are skipped after this note.
    sharedSetPresentOrExplain();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

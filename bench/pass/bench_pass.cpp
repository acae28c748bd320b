// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Time of one pass's content, manifest and archive, split into its steps: pass.json, the two renders,
// PNG encoding (at several quality settings, with the resulting sizes), the logo decode, the manifest
// and the deflate of the archive (at several levels, with the resulting sizes). Two cards: one
// without logo and one with a ~1 MB JPEG photo as logo.
#include "archive/ZipWriter.h"
#include "pass/ContentFiles.h"
#include "pass/IconArtwork.h"
#include "pass/LogoImage.h"
#include "pass/Manifest.h"
#include "pass/PassJson.h"
#include "pass/PngEncoding.h"
#include "pass/StripArtwork.h"

#include <QBuffer>
#include <QDateTime>
#include <QGuiApplication>
#include <QImageWriter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace tessera;

namespace {

const PassSettings settings{QStringLiteral("pass.ro.tessera.dev"), QStringLiteral("TESSERA000")};

// A JPEG of random noise at quality 90, grown until it holds about 1 MB.
QByteArray megabyteJpeg()
{
    QRandomGenerator random(7);
    for (int side = 400;; side += 50) {
        QImage image(side, side * 3 / 4, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xFF000000u | (random.generate() & 0x00FFFFFFu);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(image);
        if (bytes.size() >= 1'000'000)
            return bytes;
    }
}

const CardStyle &card(bool withLogo)
{
    static const CardStyle plain = [] {
        CardStyle c;
        c.title = QStringLiteral("Farmacia Tei – card de fidelitate");
        c.organizationName = QStringLiteral("Farmacia Tei");
        c.barcodeValue = QStringLiteral("9900123456789");
        c.barcodeFormat = BarcodeFormat::qr;
        c.backgroundColorHex = QStringLiteral("#0A7E3C");
        c.backgroundColorHex2 = QStringLiteral("#04391B");
        return c;
    }();
    static const CardStyle logo = [] {
        CardStyle c = plain;
        c.logoImageData = megabyteJpeg();
        return c;
    }();
    return withLogo ? logo : plain;
}

const char *label(bool withLogo)
{
    return withLogo ? "logo 1 MB JPEG" : "no logo";
}

PassFiles completeFiles(bool withLogo)
{
    PassFiles files = pass::makeContentFiles(card(withLogo), settings);
    files.insert(QStringLiteral("manifest.json"), pass::makeManifest(files));
    files.insert(QStringLiteral("signature"), QByteArray(3300, 's'));
    return files;
}

void passJson(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(pass::makePassJSON(card(false), settings));
}
BENCHMARK(passJson)->Unit(benchmark::kMicrosecond);

// range(0): 0 decodes at full size, 1 at the icon's 177 x 177 pixel logo box (as the icon does).
void decodeLogo(benchmark::State &state)
{
    const std::optional<QByteArray> &bytes = card(true).logoImageData;
    const QSize fit = state.range(0) != 0 ? QSize(177, 177) : QSize();
    state.SetLabel(state.range(0) != 0 ? "fitted to 177 px" : "full size");
    state.counters["logo_bytes"] = double(bytes->size());
    for (auto _ : state)
        benchmark::DoNotOptimize(PassArtwork::decodeLogo(bytes, fit));
}
BENCHMARK(decodeLogo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void renderIcon(benchmark::State &state)
{
    const bool withLogo = state.range(0) != 0;
    state.SetLabel(label(withLogo));
    const IconArtwork artwork{card(withLogo)};
    for (auto _ : state)
        benchmark::DoNotOptimize(artwork.render());
}
BENCHMARK(renderIcon)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void renderStrip(benchmark::State &state)
{
    const bool withLogo = state.range(0) != 0;
    state.SetLabel(label(withLogo));
    const StripArtwork artwork{card(withLogo)};
    for (auto _ : state)
        benchmark::DoNotOptimize(artwork.render());
}
BENCHMARK(renderStrip)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// range(0): 0 icon, 1 strip; range(1): PNG quality. Qt maps quality q to zlib level (100 - q) * 9 / 91:
// 100 -> 0, 89 -> 1, 79 -> 2, 69 -> 3, 59 -> 4, 39 -> 6, 0 -> 9; -1 keeps libpng's default (6).
void encodePng(benchmark::State &state)
{
    const bool strip = state.range(0) != 0;
    const int quality = int(state.range(1));
    const QImage image = strip ? StripArtwork{card(false)}.render() : IconArtwork{card(false)}.render();
    state.SetLabel(strip ? "strip" : "icon");
    qsizetype size = 0;
    for (auto _ : state)
        size = pass::encodePng(image, quality).size();
    state.counters["png_bytes"] = double(size);
}
BENCHMARK(encodePng)
    ->ArgsProduct({{0, 1}, {100, 89, 79, 69, 59, 39, 0, -1}})
    ->ArgNames({"strip", "quality"})
    ->Unit(benchmark::kMillisecond);

void manifest(benchmark::State &state)
{
    const PassFiles files = pass::makeContentFiles(card(false), settings);
    for (auto _ : state)
        benchmark::DoNotOptimize(pass::makeManifest(files));
}
BENCHMARK(manifest)->Unit(benchmark::kMicrosecond);

// range(0): deflate level.
void zipArchive(benchmark::State &state)
{
    const PassFiles files = completeFiles(false);
    const int level = int(state.range(0));
    qint64 input = 0;
    for (const auto &entry : files)
        input += entry.second.size();
    qsizetype size = 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        size = tessera::zipArchive(files.entries(), now, level).size();
    state.counters["input_bytes"] = double(input);
    state.counters["zip_bytes"] = double(size);
}
BENCHMARK(zipArchive)->DenseRange(0, 9, 1)->ArgName("level")->Unit(benchmark::kMillisecond);

// The whole synchronous part of a build: content files, manifest, archive.
void wholePass(benchmark::State &state)
{
    const bool withLogo = state.range(0) != 0;
    state.SetLabel(label(withLogo));
    qsizetype size = 0;
    for (auto _ : state) {
        PassFiles files = pass::makeContentFiles(card(withLogo), settings);
        files.insert(QStringLiteral("manifest.json"), pass::makeManifest(files));
        files.insert(QStringLiteral("signature"), QByteArray(3300, 's'));
        size = tessera::zipArchive(files.entries()).size();
    }
    state.counters["zip_bytes"] = double(size);
}
BENCHMARK(wholePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

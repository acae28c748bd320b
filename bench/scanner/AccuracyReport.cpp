// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/scanner/AccuracyReport.h"

#include "bench/scanner/Engines.h"
#include "bench/scanner/SharedSet.h"
#include "services/scanner/PictureDecoding.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tessera {

using namespace Qt::StringLiterals;

namespace {

// Measures three barcode readers against the expected answers of a picture set and prints the
// comparison to stdout. printAccuracyReport loads the shared set and then each extra folder, and
// hands every loaded set to reportSet, which decodes each picture once, runs the readers on it one
// after another and gathers counts and times before printing. Those counts sit in arrays indexed
// by this enum, so engineCount must stay last, and engineNames and the reads array in reportSet
// must keep the same order.
enum Engine { scanner, zxingDefaults, zbarimg, engineCount };
constexpr const char *engineNames[engineCount] = {"tessera", "zxing-defaults", "zbarimg"};

struct Tally
{
    int exact = 0;
    int total = 0;
};

// Nearest-rank percentile on a sorted copy, so the result is a measured value and never an
// interpolated one. For ten values and 0.95, ceil(9.5) - 1 gives index 9, the largest; for four
// values and 0.5 it gives index 1, the lower of the middle two. The fraction must be above 0, and
// an empty list gives 0, which the table prints as 0.0.
double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(std::ceil(fraction * double(values.size())) - 1));
    return values[index];
}

bool isExact(const SharedPicture &picture, const EngineRead &read)
{
    return read.text && *read.text == picture.text && read.format == picture.cardFormat;
}

// The factor applies to both sides, hence the square root: 1000 x 750 is 0.75 million pixels, 12 /
// 0.75 is 16, and a factor of 4 gives 4000 x 3000. The sides are cut to whole pixels, so the
// result can fall slightly short of 12 megapixels. The image must not be null, since its area is
// the divisor.
QImage upscaledTo12Megapixels(const QImage &image)
{
    const double factor = std::sqrt(12e6 / (double(image.width()) * image.height()));
    return image.scaled(int(image.width() * factor), int(image.height() * factor), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

} // namespace

namespace {

// Reads every picture of one set with the three engines and prints its table.
void reportSet(const QString &title, std::vector<SharedPicture> pictures, bool upscaled)
{
    // Holds a single upscaled.png that each upscaled picture overwrites; the directory goes away
    // when the function returns.
    QTemporaryDir scratch;
    // Keyed by SharedPicture::group(); QMap keeps its keys sorted, which fixes the order of the
    // table rows.
    QMap<QString, Tally> tallies[engineCount];
    int falseReads[engineCount] = {}, wrongReads[engineCount] = {}, crashes[engineCount] = {},
        exactTotal[engineCount] = {}, withCode = 0;
    std::vector<double> setTimes[engineCount], photoTimes[engineCount];
    QStringList scannerWrong;

    for (SharedPicture &picture : pictures) {
        QImage image = decodePicture(readFile(picture.path));
        QString path = picture.path;
        // Skipping here, before anything is counted, keeps an unreadable picture out of the
        // totals, the percentages and the times.
        if (image.isNull()) {
            std::fprintf(stderr, "unreadable: %s\n", qPrintable(picture.file));
            continue;
        }
        // Size alone can make a picture a photo: 4000 x 3000 passes the 8 million pixel mark, 1920
        // x 1080 does not. This has to come before the upscaling, which would otherwise lift small
        // pictures over the mark and into the photo times.
        picture.photo = picture.photo || double(image.width()) * image.height() >= 8e6;
        if (upscaled && !picture.isPhoto()) {
            image = upscaledTo12Megapixels(image);
            // zbarimg reads a file and not pixels in memory, so the enlarged image is saved for
            // it; PNG is lossless, so it gets the same pixels as the other two.
            path = scratch.filePath(u"upscaled.png"_s);
            image.save(path);
        }
        const EngineRead reads[engineCount] = {
            readWithScanner(image),
            readWithZxingDefaults(image.convertToFormat(QImage::Format_Grayscale8)),
            readWithZbarimg(path),
        };
        withCode += picture.hasCode() ? 1 : 0;
        for (int engine = 0; engine < engineCount; ++engine) {
            const EngineRead &read = reads[engine];
            (picture.isPhoto() ? photoTimes : setTimes)[engine].push_back(read.milliseconds);
            crashes[engine] += read.crashed ? 1 : 0;
            // Without a code there is nothing to get right, so any text is a false read. The
            // continue keeps these pictures out of the tallies and so out of the per-symbology
            // rows; their times are already recorded above.
            if (!picture.hasCode()) {
                falseReads[engine] += read.text ? 1 : 0;
                if (engine == scanner && read.text)
                    scannerWrong << picture.file;
                continue;
            }
            Tally &tally = tallies[engine][picture.group()];
            ++tally.total;
            if (isExact(picture, read)) {
                ++tally.exact;
                ++exactTotal[engine];
            } else if (read.text) {
                // Counts only reads that returned something else than expected. A picture on which
                // nothing was read shows up just as the gap between exact and total.
                ++wrongReads[engine];
                if (engine == scanner)
                    scannerWrong << picture.file;
            }
        }
    }

    std::printf("%s%s\n\n", qPrintable(title), upscaled ? ", upscaled to 12 MP (photos as they are)" : "");
    std::printf("%-22s %14s %14s %14s\n", "exactly right", engineNames[0], engineNames[1], engineNames[2]);
    // The scanner's keys serve for all three engines, because the loop above adds each picture
    // with a code to the tallies of every engine.
    for (auto it = tallies[scanner].cbegin(); it != tallies[scanner].cend(); ++it) {
        std::printf("%-22s", qPrintable(it.key()));
        for (int engine = 0; engine < engineCount; ++engine) {
            const Tally tally = tallies[engine].value(it.key());
            std::printf(" %8d / %3d", tally.exact, tally.total);
        }
        std::printf("\n");
    }
    std::printf("%-22s", "all");
    // The share is taken over readable pictures with a code: 45 exact reads of 50 print as 90.0%.
    // The max avoids dividing by zero for a set that has no codes at all.
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %7.1f%% %5d", 100.0 * exactTotal[engine] / std::max(1, withCode), exactTotal[engine]);
    std::printf("\n%-22s", "false reads (no code)");
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14d", falseReads[engine]);
    std::printf("\n%-22s", "wrong text or format");
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14d", wrongReads[engine]);
    std::printf("\n%-22s", "crashes");
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14d", crashes[engine]);
    const char *setLabel = upscaled ? "upscaled" : "small";
    std::printf("\n%-22s", qPrintable(QString::fromLatin1(setLabel) + u" median ms"_s));
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14.1f", percentile(setTimes[engine], 0.5));
    std::printf("\n%-22s", qPrintable(QString::fromLatin1(setLabel) + u" p95 ms"_s));
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14.1f", percentile(setTimes[engine], 0.95));
    std::printf("\n%-22s", "12 MP photos median ms");
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14.1f", percentile(photoTimes[engine], 0.5));
    std::printf("\n%-22s", "12 MP photos p95 ms");
    for (int engine = 0; engine < engineCount; ++engine)
        std::printf(" %14.1f", percentile(photoTimes[engine], 0.95));
    std::printf("\n");
    if (!scannerWrong.isEmpty())
        std::printf("tessera read wrongly: %s\n", qPrintable(scannerWrong.join(u", "_s)));
    std::printf("\n");
}

} // namespace

// Stops at the first extra folder that yields no pictures; tables printed before it stay on
// stdout, but the closing legend is then left out.
int printAccuracyReport(bool upscaled, const QStringList &extraSets)
{
    if (!sharedSetPresentOrExplain())
        return 1;
    const std::vector<SharedPicture> shared = loadPictureSet(sharedBarcodesFolder());
    if (shared.empty()) {
        std::fprintf(stderr, "no pictures listed in %s/expected.jsonl\n", qPrintable(sharedBarcodesFolder()));
        return 1;
    }
    reportSet(u"Shared set"_s, shared, upscaled);
    for (const QString &folder : extraSets) {
        std::vector<SharedPicture> pictures = loadPictureSet(folder);
        if (pictures.empty()) {
            std::fprintf(stderr, "no pictures listed in %s/expected.jsonl\n", qPrintable(folder));
            return 1;
        }
        reportSet(folder, std::move(pictures), upscaled);
    }
    std::printf("tessera: decoded picture -> grayscale -> tessera-decoder process -> result.\n"
                "zxing-defaults: ReadBarcodes(DecodeHints{}) in-process on the same grayscale pixels (forked).\n"
                "zbarimg: one process per picture file, its own decoding included, -Supca.enable -Supce.enable.\n"
                "A read counts when its text and card format are exactly those expected.\n");
    return 0;
}

} // namespace tessera

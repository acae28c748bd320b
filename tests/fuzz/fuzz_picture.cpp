// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes the scanner's path from file bytes to a result: Qt's image decoding in this process, then,
// for whatever decodes to a picture, detection in the isolated tessera-decoder helper. Pictures are
// kept small (allocation limit, size cap) so that an iteration stays cheap.
#include "services/scanner/BarcodeScanner.h"
#include "services/scanner/DecoderClient.h"
#include "services/scanner/PictureDecoding.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdio>
#include <cstdlib>

using namespace tessera;

namespace {

// Larger pictures are decoded (that is what is fuzzed) but not sent to the helper.
constexpr int maxScannedSide = 512;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A picture past 64 MB of pixels is refused by Qt before it allocates.
    QImageReader::setAllocationLimit(64);
    static QGuiApplication application(*argc, *argv);
    if (DecoderClient::executablePath().isEmpty()) {
        std::fprintf(stderr, "fuzz_picture: tessera-decoder not found\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QImage image = decodePicture(input);
    if (image.isNull() || image.width() > maxScannedSide || image.height() > maxScannedSide)
        return 0;
    // Detection in the helper (started afresh for each picture) and the mapping of its answer.
    (void)BarcodeScanner::scanNow(image);
    return 0;
}

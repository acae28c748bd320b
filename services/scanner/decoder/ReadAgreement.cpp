// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/scanner/decoder/ReadAgreement_p.h"

#include <algorithm>

namespace tessera {

namespace {

// Symbologies whose misreads are partial reads: they differ from scan line to line, and one reader
// repeats them across scales of a picture.
bool readsInPart(const ReadAgreement::Read &read)
{
    return read.barcode.symbology == "ITF"
        || (read.barcode.symbology == "Code39" && read.reader == ReadAgreement::Reader::zbar);
}

} // namespace

bool ReadAgreement::needsSecondRead(const Read &read)
{
    const std::string &symbology = read.barcode.symbology;
    return readsInPart(read) || symbology == "UPC-E" || symbology == "EAN-8";
}

std::optional<DecoderProtocol::Barcode> ReadAgreement::offer(const Read &read)
{
    const DecoderProtocol::Barcode &barcode = read.barcode;
    if (!needsSecondRead(read) || (readsInPart(read) && read.scanlines >= agreeingScanlines))
        return barcode;
    const bool otherReaderOnly = read.samePixels || readsInPart(read);
    const auto agrees = [&](const Read &earlier) {
        return earlier.barcode.symbology == barcode.symbology && earlier.barcode.text == barcode.text
            && (!otherReaderOnly || earlier.reader != read.reader);
    };
    if (std::any_of(m_waiting.begin(), m_waiting.end(), agrees))
        return barcode;
    m_waiting.push_back(read);
    return std::nullopt;
}

} // namespace tessera

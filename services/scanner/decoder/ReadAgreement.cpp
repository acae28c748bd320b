#include "services/scanner/decoder/ReadAgreement_p.h"

#include <algorithm>

namespace tessera {

bool ReadAgreement::needsSecondRead(const DecoderProtocol::Barcode &barcode)
{
    return barcode.symbology == "ITF" || barcode.symbology == "UPC-E" || barcode.symbology == "EAN-8";
}

std::optional<DecoderProtocol::Barcode> ReadAgreement::offer(const Read &read)
{
    const DecoderProtocol::Barcode &barcode = read.barcode;
    if (!needsSecondRead(barcode) || (barcode.symbology == "ITF" && read.scanlines >= agreeingScanlines))
        return barcode;
    // ZXing's partial ITF reads repeat across scales of one picture, so for ITF only the other reader
    // counts as a second opinion.
    const bool otherReaderOnly = read.samePixels || barcode.symbology == "ITF";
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

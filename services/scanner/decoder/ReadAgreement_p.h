// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/scanner/decoder/DecoderProtocol.h"

#include <optional>
#include <vector>

namespace tessera {

/// Decides when a read may end the search. Most symbologies protect their reads with a check
/// character or error correction, and their first read is taken. ITF has no check character and UPC-E
/// and EAN-8 are short symbols that also turn up inside a longer code or in noise, so one reader
/// alone may get them wrong: such a read is kept until a second read agrees with it. For ITF, whose
/// partial reads one reader repeats at every scale of a picture, the second read must come from the
/// other reader, or be many of zbar's scan lines agreeing; the same holds for zbar's Code 39 reads,
/// which are partial at times (ZXing's Code 39 reader checks the quiet zones and is taken at once).
class ReadAgreement
{
public:
    /// The reader behind a read. Reads from the same reader on the same pixels only repeat each other.
    enum class Reader { zxing, zbar };

    /// One read: its first barcode, the reader, whether it is a second opinion on pixels an earlier
    /// pass has read (then only the other reader's agreement counts), and for zbar the number of scan
    /// lines that read exactly this text (0 when unknown).
    struct Read
    {
        DecoderProtocol::Barcode barcode;
        Reader reader = Reader::zxing;
        bool samePixels = false;
        int scanlines = 0;
    };

    /// Scan lines of zbar that make an ITF or Code 39 read agreed by itself: a partial read differs from
    /// line to line. (A UPC-E or EAN-8 read inside a longer code is the same on every line.)
    static constexpr int agreeingScanlines = 10;

    /// Returns true when this read needs a second one: ITF, UPC-E, EAN-8, and Code 39 read by zbar.
    [[nodiscard]] static bool needsSecondRead(const Read &read);

    /// Offers a read; returns the barcode to take when it ends the search, else nullopt (it is then
    /// remembered for later reads to agree with).
    [[nodiscard]] std::optional<DecoderProtocol::Barcode> offer(const Read &read);

    /// True when a read is waiting for a second one.
    [[nodiscard]] bool waiting() const { return !m_waiting.empty(); }

private:
    std::vector<Read> m_waiting;
};

} // namespace tessera

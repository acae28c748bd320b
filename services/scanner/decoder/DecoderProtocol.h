// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The byte exchange between the scanner and its isolated helper process (tessera-decoder).
// Plain C++ without Qt, so that the helper stays small and both sides share one definition.
//
// Request (scanner -> helper, on the helper's standard input):
//   4 bytes magic "TSQ1", then four little-endian uint32: width, height, stride (bytes per row,
//   >= width), pixel format (1 = 8-bit luminance), then stride * height pixel bytes.
// Reply (helper -> scanner, on its standard output), a sequence of records:
//   'P' uint32 pass           a detection pass is about to start (lets the scanner skip it on retry)
//   'B' uint32 n, n bytes     symbology name (ZXing's spelling, for example "EAN-13")
//       uint32 m, m bytes     decoded text, UTF-8, any bytes (newlines included)
//   'E'                       end of reply; nothing may follow
// Barcodes come in the detector's order. A reply without 'E' is incomplete (the helper died).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

namespace DecoderProtocol {

inline constexpr std::array<char, 4> requestMagic{'T', 'S', 'Q', '1'};
inline constexpr std::size_t requestHeaderSize = 20;
inline constexpr std::uint32_t luminance8 = 1;
/// Largest picture the helper accepts, in pixels (a bound on what a header may claim).
inline constexpr std::uint64_t maxPixels = 400'000'000;
/// Longest symbology name or text accepted in a reply.
inline constexpr std::uint32_t maxFieldSize = 1u << 20;

struct RequestHeader
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;
    std::uint32_t format = luminance8;

    /// Number of pixel bytes that follow the header.
    [[nodiscard]] std::uint64_t pixelBytes() const { return std::uint64_t(stride) * height; }
};

/// Returns the 20 header bytes for `header`.
[[nodiscard]] std::array<std::uint8_t, requestHeaderSize> encodeRequestHeader(const RequestHeader &header);

/// Returns the header held by `bytes` (at least requestHeaderSize long), or nullopt when the magic,
/// the format or the sizes are not acceptable (zero sizes, stride < width, more than maxPixels).
[[nodiscard]] std::optional<RequestHeader> decodeRequestHeader(std::string_view bytes);

struct Barcode
{
    std::string symbology;
    std::string text;
};

/// Appends a "pass started" record.
void appendPass(std::string &out, std::uint32_t pass);
/// Appends a barcode record.
void appendBarcode(std::string &out, const Barcode &barcode);
/// Appends the end record.
void appendEnd(std::string &out);

struct Reply
{
    std::vector<Barcode> barcodes;
    /// Last pass the helper announced, or nullopt when it announced none.
    std::optional<std::uint32_t> lastPass;
    /// True when the reply ended with the end record.
    bool complete = false;
};

/// Returns the records in `bytes`, or nullopt when they are malformed (unknown record, a length past
/// the end or over maxFieldSize, bytes after the end record). A reply cut short inside a record is
/// returned with complete == false and the records before the cut.
[[nodiscard]] std::optional<Reply> parseReply(std::string_view bytes);

} // namespace DecoderProtocol

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>

namespace tessera {

/// The one rule for what a card keeps as its logo, wherever the picture comes from (an import, the
/// command line's --logo, the editor): a PNG, JPEG, GIF or WebP picture of at most maxBytes bytes
/// and at most maxSide pixels on each side. Only the picture's header is read, never its pixels, so
/// the check is cheap on any input and needs Qt Core alone.
namespace LogoCheck {

/// The largest logo file kept: real logos (a pass's logo@3x.png, a Catima icon) are a few to a few
/// hundred KB, and each logo is held in cards.json as Base64.
inline constexpr qsizetype maxBytes = 1024 * 1024;

/// The most pixels a logo may have on either side: four times the 512 pixels of a Catima icon and
/// the 480 of a pass's logo@3x.png, and a decode of at most 16 MiB.
inline constexpr int maxSide = 2048;

enum class Verdict {
    kept, ///< a picture within the limits
    notPicture, ///< neither PNG, JPEG, GIF nor WebP, or a header that cannot be read
    tooManyBytes, ///< more than maxBytes bytes
    tooManyPixels, ///< wider or taller than maxSide pixels
};

struct Result
{
    Verdict verdict = Verdict::notPicture;
    QByteArray format; ///< "png", "jpeg", "gif" or "webp" when the bytes begin as one; else empty
    QSize size; ///< the picture's width and height as its header gives them; invalid when unread
    QString reason; ///< Romanian, one line, without the file's name; empty when kept

    [[nodiscard]] bool kept() const { return verdict == Verdict::kept; }
};

/// Checks `bytes` against the rule: the size first, then the format by its first bytes, then the
/// width and height from the header.
[[nodiscard]] Result check(QByteArrayView bytes);

/// Refuses, before it is read, a file of `size` bytes that is too large to be a logo; a size within
/// the limit gives Verdict::kept, and the bytes must then still pass check().
[[nodiscard]] Result checkSize(qsizetype size);

} // namespace LogoCheck

} // namespace tessera

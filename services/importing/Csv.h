// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include "model/Failure.h"

namespace tessera {

/// Comma-separated values as RFC 4180 writes them, in UTF-8.
namespace Csv {

/// Reads `bytes` as UTF-8 CSV records. Fields in double quotes may hold commas, doubled quotes and
/// line breaks; lines end in CRLF or LF; a leading byte order mark is skipped. An empty line is an
/// empty record (no fields), so that callers can find sections separated by empty lines; a line
/// with one empty quoted field ("") is a record with one empty field. A last line without a line
/// end counts as a record. Returns the records; fails with textNotUtf8, or unclosedQuote (its detail
/// the character, counted from 1, where the field opens).
[[nodiscard]] Result<QList<QStringList>> parse(QByteArrayView bytes);

/// Writes one record ending in CRLF. A field is quoted when it holds a comma, a quote, a line break
/// leading or trailing spaces, or begins with a byte order mark; quotes inside are doubled.
[[nodiscard]] QByteArray record(const QStringList &fields);

} // namespace Csv

} // namespace tessera

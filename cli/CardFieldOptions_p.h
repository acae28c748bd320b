// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>

namespace tessera {

/// The options that set card fields: --title, --organization, --barcode, --format, --background,
/// --background2, --gradient/--no-gradient, --foreground, --label, --logo FILE, --no-logo.
namespace CardFieldOptions {

/// Returns every field option, with the value name and description its help shows.
[[nodiscard]] QList<QCommandLineOption> all();

/// Returns the names of the field options (without dashes).
[[nodiscard]] QStringList names();

/// Returns true when `parser` holds at least one field option.
[[nodiscard]] bool anyGiven(const QCommandLineParser &parser);

/// Applies the field options present in `parser` to `card`. Throws CliError: exitUsage for an unknown
/// format or contradicting options, exitFailed for a logo file that cannot be read.
void apply(const QCommandLineParser &parser, CardStyle &card);

} // namespace CardFieldOptions

} // namespace tessera

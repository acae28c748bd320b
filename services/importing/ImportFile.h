// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "archive/ZipLimits.h"
#include "model/CardStyle.h"
#include "model/Failure.h"
#include "services/importing/ImportCounts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <variant>

namespace tessera {

/// Reads one file to import by its content, whatever its name: a wallet pass (a ZIP with
/// pass.json), a bundle of passes (a ZIP of .pkpass files), a Catima export (a ZIP with
/// catima.csv, possibly encrypted) or a catima.csv on its own.
namespace ImportFile {

/// The cards of one file, before the duplicate check, and what they could not keep.
struct Contents
{
    QList<CardStyle> cards;
    ImportCounts counts;
};

/// Why a file was refused: the failure, and what its words need beside it (CardImport::refusalText()).
struct Refusal
{
    tessera::Failure failure; ///< an archive reason keeps the reader's detail
    ZipLimits limits = ZipLimits::collection(); ///< the limits of the archive an archive reason comes from
    QString bundledPass; ///< the entry of the pass of a bundle that was refused, when it was one
    bool needsPassword = false; ///< an encrypted export and no password, or a wrong one

    /// True when the progress function asked to stop.
    [[nodiscard]] bool stopped() const { return failure.reason == FailureReason::importStopped; }
};

/// Told how far the reading of a file has come, `done` of `total` steps (a bundle's passes, or an
/// export's table and then its icons); returns false to stop reading. Called on the reading thread,
/// first with done 0, then after each step; `total` stays the same.
using Progress = std::function<bool(int done, int total)>;

/// Maps the bytes of one file. A pass and each pass of a bundle is read within the wallet loader's
/// limits; a bundle or an export within ZipLimits::collection(), and a catima.csv on its own
/// within the limit of one entry; all of it within one ZipReader::Budget of
/// ZipLimits::importedFile(). Only pass.json, and then the logo, of a pass are inflated, and of an export only
/// catima.csv and the icons of its cards. A logo that LogoCheck refuses is left out (the next of
/// PassToCard::logoNames() is tried) and counted in `droppedLogos`; one that declares more than LogoCheck::maxBytes is
/// never inflated. Any other failure refuses the whole file. `password` opens encrypted exports. When `progress`
/// returns false, the file is refused with importStopped.
[[nodiscard]] std::variant<Contents, Refusal> read(const QByteArray &bytes, const QString &password = {},
                                                   const Progress &progress = {});

/// Reads the file at `path` (at most ZipLimits::collection().archiveSize bytes), then read().
[[nodiscard]] std::variant<Contents, Refusal> readFile(const QString &path, const QString &password = {},
                                                       const Progress &progress = {});

} // namespace ImportFile

} // namespace tessera

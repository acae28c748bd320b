// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/DataLocation.h"
#include "model/Failure.h"
#include "services/wallet/LoadedPass.h"
#include "services/wallet/PassTrust.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessera {

/// A pass file found in the wallet folder.
struct StoredPass
{
    QString filePath;
    /// From the pass when it loads, else the file's name without ".pkpass".
    QString serialNumber;
    QString passTypeIdentifier;
    QString organizationName;
    QString description;
    /// Why the file no longer loads as a pass (damaged, trust changed), or nullopt.
    std::optional<Failure> refusal;
};

/// The desktop's wallet: the folder "Wallet" in the data folder, holding one `<serialNumber>.pkpass`
/// per pass.
class WalletFolder
{
public:
    /// The wallet folder of `dataDirectory` (default: dataDirectory(), TESSERA_DATA_DIR aware).
    explicit WalletFolder(const QString &dataDirectory = tessera::dataDirectory());

    [[nodiscard]] const QString &path() const { return m_path; }

    /// Creates the folder when it is missing and proves it writable by making and removing a
    /// temporary file in it. Returns false when either fails: the wallet cannot take passes.
    [[nodiscard]] bool prepare() const;

    /// Stores the pass's archive bytes as `<serialNumber>.pkpass` (mode 0644, written atomically
    /// and durably), replacing a pass with the same serial number. Returns the file's path; fails
    /// with unsafeSerialNumber when the serial number is not a safe file name,
    /// walletFolderNotCreated, or passNotStored when the write fails.
    [[nodiscard]] Result<QString> store(const LoadedPass &pass) const;

    /// Returns every `*.pkpass` file of the folder, sorted by file name, each loaded against
    /// `trust`; an empty list when the folder is missing.
    [[nodiscard]] QList<StoredPass> list(const PassTrust &trust = PassTrust::fromSettings()) const;

    /// Returns true when `serialNumber` may name a file: 1 to 200 characters of A-Z, a-z, 0-9, "-",
    /// "_" and ".", not starting with ".".
    [[nodiscard]] static bool isSafeSerialNumber(QStringView serialNumber);

private:
    QString m_path;
};

} // namespace tessera

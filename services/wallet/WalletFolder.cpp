// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/WalletFolder.h"

#include "archive/ZipLimits.h"
#include "model/DurableFile.h"
#include "services/wallet/PassPackage.h"
#include "services/wallet/WalletLog_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tessera {

namespace {

const QString passSuffix = QStringLiteral(".pkpass");

// Always returns an entry: path and serial number are filled in from the file first, so a refused
// file can still be identified, with the cause in `refusal`.
StoredPass inspect(const QFileInfo &file, const PassTrust &trust)
{
    StoredPass stored;
    stored.filePath = file.absoluteFilePath();
    // Cuts off seven characters by length, so "A12.pkpass" gives "A12".
    stored.serialNumber = file.fileName().chopped(passSuffix.size());
    // A file the loader would refuse by its size is not read at all.
    if (file.size() > ZipLimits::pass().archiveSize) {
        stored.refusal = Failure{FailureReason::archiveTooLarge, QStringLiteral("%1 B").arg(file.size())};
        qCDebug(lcWallet).noquote() << "stored pass refused:" << stored.filePath << stored.refusal->detail;
        return stored;
    }
    QFile reader(stored.filePath);
    if (!reader.open(QIODevice::ReadOnly)) {
        stored.refusal = Failure{FailureReason::notAnArchive, reader.errorString()};
        qCDebug(lcWallet).noquote() << "stored pass unreadable:" << stored.filePath << stored.refusal->detail;
        return stored;
    }
    const auto result = PassPackage::load(reader.readAll(), trust);
    if (const auto *refused = std::get_if<Failure>(&result)) {
        stored.refusal = *refused;
        return stored;
    }
    const auto &pass = std::get<LoadedPass>(result);
    // The pass's own serial number replaces the one taken from the file name; the two differ when
    // the file was renamed.
    stored.serialNumber = pass.serialNumber;
    stored.passTypeIdentifier = pass.passTypeIdentifier;
    stored.organizationName = pass.organizationName;
    stored.description = pass.description;
    return stored;
}

} // namespace

WalletFolder::WalletFolder(const QString &dataDirectory)
    : m_path(QDir(dataDirectory).filePath(QStringLiteral("Wallet")))
{
}

bool WalletFolder::prepare() const
{
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(m_path))
        return false;
    // The X's become a unique name, so concurrent probes do not collide. Without the ".pkpass"
    // suffix the probe never shows up in list(), and it is removed when `probe` goes out of scope.
    QTemporaryFile probe(m_path + QStringLiteral("/.probe-XXXXXX"));
    return probe.open();
}

Result<QString> WalletFolder::store(const LoadedPass &pass) const
{
    // Must precede building the path: the serial number comes from the pass, and one like "../x"
    // would lead out of the folder.
    if (!isSafeSerialNumber(pass.serialNumber))
        return Failure{FailureReason::unsafeSerialNumber, pass.serialNumber};
    if (!QDir().mkpath(m_path))
        return Failure{FailureReason::walletFolderNotCreated, m_path};
    const QString file = QDir(m_path).filePath(pass.serialNumber + passSuffix);
    // Zero means success; any other value is an error number that describeError() puts into words.
    if (const int error = DurableFile::replace(file, pass.archive, 0644); error != 0)
        return Failure{FailureReason::passNotStored, file + QStringLiteral(" – ") + DurableFile::describeError(error)};
    return file;
}

QList<StoredPass> WalletFolder::list(const PassTrust &trust) const
{
    QList<StoredPass> passes;
    // The name filter ignores case by default, so "X.PKPASS" is listed too. Subfolders are left
    // out even if their names match.
    const QFileInfoList files
        = QDir(m_path).entryInfoList({u'*' + passSuffix}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files)
        passes.append(inspect(file, trust));
    return passes;
}

bool WalletFolder::isSafeSerialNumber(QStringView serialNumber)
{
    // The empty test comes first because front() needs a character. Refusing a leading dot rules
    // out ".", ".." and hidden files. With the suffix, 200 characters become 207, below the 255
    // that common file systems allow for a name.
    if (serialNumber.isEmpty() || serialNumber.size() > 200 || serialNumber.front() == u'.')
        return false;
    for (const QChar c : serialNumber) {
        const char16_t u = c.unicode();
        // Compares plain ASCII ranges, so "A-1.b" passes while "a/b" and letters such as "ș" do
        // not. Each accepted character therefore takes one byte in UTF-8.
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
            || u == u'-' || u == u'_' || u == u'.';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace tessera

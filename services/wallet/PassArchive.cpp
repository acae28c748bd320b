// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassArchive.h"

#include "archive/ZipReader.h"

namespace tessera {

namespace PassArchive {
namespace {

using R = FailureReason;

Failure entryFailure(FailureReason reason, const QString &name)
{
    return {reason, u'"' + name + u'"'};
}

} // namespace

bool isPlainName(QStringView name)
{
    if (name.isEmpty() || name.contains(u"..") || name.contains(u'/') || name.contains(u'\\'))
        return false;
    if (name == u"." || (name.size() >= 2 && name[1] == u':'))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool isLocalisationFolder(QStringView name)
{
    if (!name.endsWith(u'/'))
        return false;
    const QStringView folder = name.chopped(1);
    return folder.size() > 6 && folder.endsWith(u".lproj") && isPlainName(folder);
}

bool isPassFileName(QStringView name)
{
    const qsizetype slash = name.indexOf(u'/');
    if (slash < 0)
        return isPlainName(name);
    return isLocalisationFolder(name.first(slash + 1)) && isPlainName(name.sliced(slash + 1));
}

Result<QMap<QString, QByteArray>> read(const QByteArray &bytes)
{
    auto opened = ZipReader::open(bytes, ZipLimits::pass());
    if (auto *failure = std::get_if<Failure>(&opened)) {
        // The wallet names one reason for an archive it cannot read as a ZIP, whatever the cause.
        if (failure->reason == R::truncatedArchive || failure->reason == R::damagedArchive)
            return Failure{R::notAnArchive, failure->detail};
        return *failure;
    }
    ZipReader &reader = *std::get<std::unique_ptr<ZipReader>>(opened);

    // Every name and size is checked before any entry is inflated.
    QStringList files;
    qsizetype content = 0;
    for (const QString &name : reader.names()) {
        const bool folder = isLocalisationFolder(name);
        if (!folder && !isPassFileName(name))
            return entryFailure(R::unsafeName, name);
        if (reader.isEncrypted(name))
            return entryFailure(R::unsupportedEntry, name);
        content += reader.declaredSize(name);
        if (content > ZipLimits::pass().contentSize)
            return entryFailure(R::contentTooLarge, name);
        // A folder entry holds nothing: only the files in it are pass content.
        if (folder) {
            if (reader.declaredSize(name) != 0)
                return entryFailure(R::unsafeName, name);
            continue;
        }
        files.append(name);
    }

    QMap<QString, QByteArray> contents;
    for (const QString &name : std::as_const(files)) {
        auto entry = reader.read(name);
        if (auto *failure = std::get_if<Failure>(&entry))
            return *failure;
        contents.insert(name, std::get<QByteArray>(std::move(entry)));
    }
    return contents;
}

} // namespace PassArchive

} // namespace tessera

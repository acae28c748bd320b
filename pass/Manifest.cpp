// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/Manifest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessera {

// Hashes the bytes of each file with SHA-1 and collects the hex digests in a JSON object keyed by
// file name. QJsonObject keeps its keys sorted, so the text does not depend on the order of the
// files.
QByteArray pass::makeManifest(const PassFiles &files)
{
    QJsonObject manifest;
    for (const auto &[name, bytes] : files) {
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        manifest.insert(name, QString::fromLatin1(digest.toHex()));
    }
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

} // namespace tessera

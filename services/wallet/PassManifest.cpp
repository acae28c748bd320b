// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassManifest_p.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessera {

namespace PassManifest {
namespace {

const QString manifestName = QStringLiteral("manifest.json");
const QString signatureName = QStringLiteral("signature");

bool isDigestText(const QString &text)
{
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

Failure refusal(FailureReason reason, const QString &name, const QString &what = {})
{
    const QString quoted = u'"' + name + u'"';
    return {reason, what.isEmpty() ? quoted : quoted + u' ' + what};
}

} // namespace

QString sha1Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

std::optional<Failure> check(const QMap<QString, QByteArray> &files)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(files.value(manifestName), &error);
    if (error.error != QJsonParseError::NoError)
        return Failure{FailureReason::malformedManifest, error.errorString()};
    if (!document.isObject())
        return Failure{FailureReason::malformedManifest, QStringLiteral("nu este un obiect JSON")};
    const QJsonObject manifest = document.object();

    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        if (it.key() == manifestName || it.key() == signatureName)
            return refusal(FailureReason::malformedManifest, it.key(), QStringLiteral("nu se trece în manifest"));
        if (!isDigestText(it.value().toString()))
            return refusal(FailureReason::malformedManifest, it.key(),
                           QStringLiteral("nu are o amprentă SHA-1 în hexazecimal cu litere mici"));
    }
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (it.key() == manifestName || it.key() == signatureName)
            continue;
        const QJsonValue listed = manifest.value(it.key());
        if (listed.isUndefined())
            return refusal(FailureReason::unlistedFile, it.key());
        if (listed.toString() != sha1Hex(it.value()))
            return refusal(FailureReason::digestMismatch, it.key());
    }
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        if (!files.contains(it.key()))
            return refusal(FailureReason::listedFileMissing, it.key());
    }
    return std::nullopt;
}

} // namespace PassManifest

} // namespace tessera

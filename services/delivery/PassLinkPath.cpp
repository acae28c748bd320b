// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/PassLinkPath.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <array>

namespace tessera {

namespace PassLinkPath {

// Builds the request path from a random token and a file name derived from the title. path() joins
// them without escaping, which works because newToken() and passFileName() give only characters
// that a URL path takes as they are.
QString newToken()
{
    std::array<quint32, tokenBytes / sizeof(quint32)> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), tokenBytes);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString passFileName(QStringView title)
{
    // Splits "ă" into "a" and a combining mark, which the loop drops.
    const QString decomposed = title.toString().normalized(QString::NormalizationForm_KD);
    QString name;
    bool separator = false;
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue; // the diacritic of the letter before it
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        if (!kept) {
            // A run of dropped characters is only remembered here; its "-" is written once a kept
            // character follows, so " Card -- 2 " gives "Card-2".
            separator = !name.isEmpty();
            continue;
        }
        if (separator) {
            // At 38 characters "-" and one more make 40, the limit; at 39 the name ends here
            // rather than with a "-".
            if (name.size() + 2 > maxNameLength)
                break; // no room for "-" and a character after it
            name += u'-';
            separator = false;
        }
        if (name.size() >= maxNameLength)
            break;
        name += c;
    }
    return name.isEmpty() ? QStringLiteral("card") : name;
}

QString path(const QString &token, const QString &name)
{
    return u'/' + token + u'/' + name + QStringLiteral(".pkpass");
}

} // namespace PassLinkPath

} // namespace tessera

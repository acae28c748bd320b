// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/CatimaShareLink.h"

#include "pass/PassJson.h"
#include "services/importing/CatimaExport.h"
#include "services/importing/CatimaImport.h"
#include "services/importing/Csv.h"

#include <QHash>
#include <QUrl>
#include <QUrlQuery>

namespace tessera {

namespace CatimaShareLink {
namespace {

struct Place
{
    const char *host;
    const char *path;
};
constexpr Place places[] = {
    {"catima.app", "/share"},
    {"thelastproject.github.io", "/Catima/share"},
    {"brarcher.github.io", "/loyalty-card-locker/share"},
};

// Java's URLEncoder: letters, digits and ".-*_" stay, a space becomes "+", every other byte of
// the UTF-8 form is %XX.
QByteArray formEncoded(const QString &value)
{
    QByteArray encoded = QUrl::toPercentEncoding(value, " *", "~");
    encoded.replace(' ', '+');
    return encoded;
}

// Android's Uri.encode: letters, digits and "_-!.~'()*" stay, every other byte is %XX.
QByteArray uriEncoded(const QByteArray &text)
{
    return QUrl::toPercentEncoding(QString::fromUtf8(text), "!'()*");
}

// URLDecoder.decode: "+" is a space, %XX a byte of UTF-8; a stray "%" is an error.
std::optional<QString> formDecoded(QByteArray value)
{
    value.replace('+', ' ');
    for (qsizetype i = value.indexOf('%'); i >= 0; i = value.indexOf('%', i + 1)) {
        if (i + 2 >= value.size() || !isxdigit(uchar(value.at(i + 1))) || !isxdigit(uchar(value.at(i + 2))))
            return std::nullopt;
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
}

ImportFile::Refusal refused(FailureReason reason, const QString &detail = {})
{
    return ImportFile::Refusal{{reason, detail}};
}

} // namespace

std::optional<QString> link(const CardStyle &card)
{
    if (!CatimaExport::isExportable(card))
        return std::nullopt;
    const QList<std::pair<const char *, QString>> fields{
        {"store", CatimaExport::storeName(card)},
        {"note", card.organizationName},
        {"cardid", card.barcodeValue},
        {"barcodetype", CatimaExport::catimaFormatName(card.barcodeFormat)},
        {"barcodeencoding", pass::barcodeMessageEncoding(card.barcodeValue).toUpper()},
        {"headercolor", QString::number(CatimaExport::headerColor(card.backgroundColorHex))},
    };
    QByteArray fragment;
    for (const auto &[key, value] : fields) {
        if (!fragment.isEmpty())
            fragment += '&';
        fragment += key;
        fragment += '=';
        fragment += formEncoded(value);
    }
    return QStringLiteral("https://catima.app/share#") + QString::fromLatin1(uriEncoded(fragment));
}

QString noLinkReason()
{
    return QStringLiteral("Cardul nu are cod; Catima nu poate primi un card fără număr.");
}

bool isShareLink(QStringView text)
{
    const QUrl url(text.trimmed().toString(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return false;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    for (const Place &place : places) {
        if (url.host() == QLatin1StringView(place.host) && path == QLatin1StringView(place.path))
            return true;
    }
    return false;
}

std::variant<ImportFile::Contents, ImportFile::Refusal> read(QStringView text)
{
    if (!isShareLink(text))
        return refused(FailureReason::notShareLink);
    const QUrl url(text.trimmed().toString(), QUrl::StrictMode);
    QHash<QString, QString> values;
    // Old links: the query, decoded as Android's getQueryParameter() does ("+" is a space).
    const QList<std::pair<QString, QString>> query
        = QUrlQuery(url.query(QUrl::FullyEncoded).replace(u'+', QStringLiteral("%20"))).queryItems(QUrl::FullyDecoded);
    for (const auto &[key, value] : query)
        values.insert(key, value);
    // Then the fragment, over them: percent-decoded once, split, each value form-decoded.
    const QByteArray fragment = url.fragment(QUrl::FullyDecoded).toUtf8();
    if (!fragment.isEmpty()) {
        for (const QByteArray &pair : fragment.split('&')) {
            const qsizetype equals = pair.indexOf('=');
            if (equals < 0)
                return refused(FailureReason::shareLinkValueMissing, QString::fromUtf8(pair));
            const std::optional<QString> value = formDecoded(pair.mid(equals + 1));
            if (!value)
                return refused(FailureReason::shareLinkBadEncoding, QString::fromUtf8(pair.left(equals)));
            values.insert(QString::fromUtf8(pair.left(equals)), *value);
        }
    }
    for (const char *required : {"store", "note", "cardid"}) {
        if (!values.contains(QLatin1StringView(required)))
            return refused(FailureReason::shareLinkFieldMissing, QLatin1StringView(required).toString());
    }
    // A card needs a name and a number: Catima refuses a link whose store or cardid is empty.
    for (const char *required : {"store", "cardid"}) {
        if (values.value(QLatin1StringView(required)).isEmpty())
            return refused(FailureReason::shareLinkValueMissing, QLatin1StringView(required).toString());
    }
    // The card is made as a Catima export's card is: a table of one card, version 1.
    // (A link carries no star, last use or archive flag.)
    const QStringList columns = CatimaExport::cardColumns().first(12);
    QStringList row;
    for (const QString &column : columns)
        row.append(column == u"_id" ? QStringLiteral("1") : values.value(column));
    const QByteArray csv = Csv::record(columns) + Csv::record(row);
    const auto cards = CatimaImport::read(csv);
    if (const auto *failure = std::get_if<Failure>(&cards))
        return ImportFile::Refusal{*failure};
    const auto &read = std::get<CatimaImport::Cards>(cards);
    return ImportFile::Contents{read.cards, read.counts};
}

} // namespace CatimaShareLink

} // namespace tessera

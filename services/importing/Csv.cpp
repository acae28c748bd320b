// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/Csv.h"

#include <QStringDecoder>

namespace tessera {

namespace Csv {

Result<QList<QStringList>> parse(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure{FailureReason::textNotUtf8, {}};

    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool inRecord = false; // something of the current line has been read
    bool fieldStart = true; // nothing of the current field has been read
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto endRecord = [&] {
        if (inRecord)
            fields.append(field);
        records.append(fields);
        fields.clear();
        field.clear();
        inRecord = false;
        fieldStart = true;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'"' && fieldStart) {
            // A quoted field: runs to the quote that is not doubled.
            const qsizetype start = i;
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += text[i++];
            }
            if (!closed)
                return Failure{FailureReason::unclosedQuote, QString::number(start + 1)};
            inRecord = true;
            fieldStart = false;
            continue;
        }
        if (c == u',') {
            fields.append(field);
            field.clear();
            inRecord = true;
            fieldStart = true;
            ++i;
            continue;
        }
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            endRecord();
            i += 2;
            continue;
        }
        if (c == u'\n') {
            endRecord();
            ++i;
            continue;
        }
        // Anything else, a stray quote inside an unquoted field included, is taken as it is.
        field += c;
        inRecord = true;
        fieldStart = false;
        ++i;
    }
    if (inRecord)
        endRecord();
    return records;
}

QByteArray record(const QStringList &fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QString &field = fields.at(i);
        const bool quoted = field.contains(u',') || field.contains(u'"') || field.contains(u'\n')
            || field.contains(u'\r') || field.startsWith(u' ') || field.endsWith(u' ')
            || field.startsWith(QChar(0xFEFF));
        if (!quoted) {
            line += field.toUtf8();
            continue;
        }
        QString doubled = field;
        doubled.replace(u'"', QStringLiteral("\"\""));
        line += '"' + doubled.toUtf8() + '"';
    }
    line += "\r\n";
    return line;
}

} // namespace Csv

} // namespace tessera

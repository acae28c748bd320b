// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"
#include "services/importing/Csv.h"

#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

using Records = QList<QStringList>;

namespace {

// Checks CSV reading and writing with small byte strings whose records are known beforehand. Each
// _data slot fills a table, and QtTest runs the slot of the same name once per row, with the
// values fetched by column name. Csv::parse returns either records or a Failure, so good text is
// compared by its records and broken text by its message. The last test parses a written line back
// and expects the same fields.
QStringList row(std::initializer_list<const char *> fields)
{
    QStringList list;
    for (const char *field : fields)
        list.append(QString::fromUtf8(field));
    return list;
}

// An empty inner list gives a record with no fields, which differs from {""}, a record with one
// empty field; the rows about blank lines rely on that difference.
Records rows(std::initializer_list<std::initializer_list<const char *>> lines)
{
    Records records;
    for (const auto &line : lines)
        records.append(row(line));
    return records;
}

} // namespace

class TestCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Records>("records");

        QTest::newRow("lf") << QByteArray("a,b\n1,2\n") << rows({{"a", "b"}, {"1", "2"}});
        QTest::newRow("crlf") << QByteArray("a,b\r\n1,2\r\n") << rows({{"a", "b"}, {"1", "2"}});
        QTest::newRow("no-last-line-end") << QByteArray("a,b\r\n1,2") << rows({{"a", "b"}, {"1", "2"}});
        QTest::newRow("empty-fields") << QByteArray(",,\n") << rows({{"", "", ""}});
        QTest::newRow("comma-in-quotes") << QByteArray("\"Lidl, Iași\",x\n") << rows({{"Lidl, Iași", "x"}});
        QTest::newRow("doubled-quotes") << QByteArray("\"spune \"\"da\"\"\"\n") << rows({{"spune \"da\""}});
        QTest::newRow("multi-line-note-crlf") << QByteArray("1,\"rândul unu\r\n\r\nrândul trei\",2\r\n")
                                              << rows({{"1", "rândul unu\r\n\r\nrândul trei", "2"}});
        QTest::newRow("empty-line-separates") << QByteArray("2\r\n\r\n_id\r\n") << rows({{"2"}, {}, {"_id"}});
        QTest::newRow("empty-quoted-field-is-not-an-empty-line") << QByteArray("\"\"\n") << rows({{""}});
        QTest::newRow("byte-order-mark") << QByteArray("\xEF\xBB\xBFx,y\n") << rows({{"x", "y"}});
        // A quote that does not open the field is plain text, so 5" disc keeps it and the comma
        // after it still separates.
        QTest::newRow("stray-quote-kept") << QByteArray("5\" disc,a\n") << rows({{"5\" disc", "a"}});
        QTest::newRow("spaces-kept") << QByteArray(" a , b \n") << rows({{" a ", " b "}});
        QTest::newRow("cr-alone-is-text") << QByteArray("a\rb\n") << rows({{"a\rb"}});
    }
    void parsesRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Records, records);
        const auto parsed = Csv::parse(bytes);
        const Failure *failure = std::get_if<Failure>(&parsed);
        QVERIFY2(!failure, failure ? qPrintable(failureCode(failure->reason)) : "");
        QCOMPARE(std::get<Records>(parsed), records);
    }

    void refusesBrokenText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Characters count from one: a is 1, the comma 2 and the opening quote 3.
        QTest::newRow("unclosed-quote") << QByteArray("a,\"never closed\n1,2\n")
                                        << u"un câmp între ghilimele nu se închide (de la caracterul 3)"_s;
        // In UTF-8 the byte E9 starts a three-byte sequence, and the comma after it cannot
        // continue one.
        QTest::newRow("not-utf8") << QByteArray("Caf\xE9,1\n") << u"textul nu este UTF-8"_s;
    }
    void refusesBrokenText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const auto parsed = Csv::parse(bytes);
        QVERIFY(std::holds_alternative<Failure>(parsed));
        QCOMPARE(failureMessage(std::get<Failure>(parsed)), message);
    }

    void writesWhatItReads()
    {
        const QStringList fields
            = row({"simplu", "cu, virgulă", "cu \"ghilimele\"", "două\r\nrânduri", "", " spațiu ", "ă"});
        const QByteArray line = Csv::record(fields);
        QVERIFY(line.endsWith("\r\n"));
        QVERIFY(line.startsWith("simplu,\"cu, virgulă\",\"cu \"\"ghilimele\"\"\","));
        const auto parsed = Csv::parse(line);
        // The line break inside the fourth field must not split the record, and the empty field
        // and outer spaces must survive: seven fields come back as one record.
        QCOMPARE(std::get<Records>(parsed), Records{fields});
    }
};

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"

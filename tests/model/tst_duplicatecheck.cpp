// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/DuplicateCheck.h"

#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// Builds small cards and asks `DuplicateCheck` whether a candidate matches a card already stored.
// A row holds the stored card, the candidate and the expected answer, and the test starts a new
// check from that stored card, so rows do not influence each other. The question goes first to
// `seen` and then to `admit`, which also records the candidate, so the order of the calls matters.
CardStyle card(const QString &title, const QString &organization, const QString &value,
               BarcodeFormat format = BarcodeFormat::qr)
{
    CardStyle made;
    made.title = title;
    made.organizationName = organization;
    made.barcodeValue = value;
    made.barcodeFormat = format;
    return made;
}

} // namespace

/// Which cards count as the same card: title and organisation as a person reads them, barcode value
/// and format exactly.
class TestDuplicateCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellsDuplicates_data()
    {
        QTest::addColumn<CardStyle>("stored");
        QTest::addColumn<CardStyle>("candidate");
        QTest::addColumn<bool>("duplicate");
        const CardStyle library = card(u"Biblioteca"_s, u"Primăria"_s, u"12345"_s);
        QTest::newRow("the same card") << library << library << true;
        QTest::newRow("case, diacritics and spaces around")
            << library << card(u"  BIBLIOTECA "_s, u"primaria"_s, u"12345"_s) << true;
        QTest::newRow("another store, the same number")
            << library << card(u"Sala"_s, u"Primăria"_s, u"12345"_s) << false;
        QTest::newRow("another organisation") << library << card(u"Biblioteca"_s, u"Județul"_s, u"12345"_s) << false;
        // Spaces around a title are ignored, but in a barcode value they are part of the data.
        QTest::newRow("the value differs by a space")
            << library << card(u"Biblioteca"_s, u"Primăria"_s, u" 12345"_s) << false;
        QTest::newRow("the value differs in case") << card(u"A"_s, {}, u"abc"_s) << card(u"A"_s, {}, u"ABC"_s) << false;
        QTest::newRow("another format") << library
                                        << card(u"Biblioteca"_s, u"Primăria"_s, u"12345"_s, BarcodeFormat::code128)
                                        << false;
        // Two empty values count as equal, so title and organisation decide alone.
        QTest::newRow("no barcode, the same title")
            << card(u"Bilet"_s, u"Cinema"_s, {}) << card(u"bilet"_s, u"Cinema"_s, {}) << true;
        // Joined with a space, both cards would read "a b c 1", so the border between title and
        // organisation has to count.
        QTest::newRow("parts do not run into each other")
            << card(u"a b"_s, u"c"_s, u"1"_s) << card(u"a"_s, u"b c"_s, u"1"_s) << false;
    }

    void tellsDuplicates()
    {
        QFETCH(CardStyle, stored);
        QFETCH(CardStyle, candidate);
        QFETCH(bool, duplicate);
        DuplicateCheck check({stored});
        // `seen` only looks: in a row without a duplicate, `admit` must still return true right
        // after it.
        QCOMPARE(check.seen(candidate), duplicate);
        QCOMPARE(check.admit(candidate), !duplicate);
        // Once admitted, a card is seen: a second one like it within one import is a duplicate.
        QVERIFY(!check.admit(candidate));
    }
};

QTEST_GUILESS_MAIN(TestDuplicateCheck)
#include "tst_duplicatecheck.moc"

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/PassLinkPath.h"

#include <QRegularExpression>
#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

// Checks the two parts of a pass link's path: the random token and the file name made from the
// card's title. Tokens are drawn many times to test their form and that none repeats. File names
// are compared case by case, from accents and punctuation to empty and overlong titles.
class TestPassLinkPath : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokensAreLongRandomAndUrlSafe()
    {
        const QRegularExpression form(u"^[A-Za-z0-9_-]{22}$"_s);
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString token = PassLinkPath::newToken();
            QVERIFY2(form.match(token).hasMatch(), qPrintable(token));
            seen.insert(token);
        }
        // The set drops duplicates, so a single repeated token would leave fewer than 1000.
        QCOMPARE(seen.size(), 1000);
        // 22 characters of Base64 carry the 16 random bytes.
        QCOMPARE(QByteArray::fromBase64(PassLinkPath::newToken().toLatin1(), QByteArray::Base64UrlEncoding).size(),
                 PassLinkPath::tokenBytes);
    }

    void fileNamesAreSafeAscii_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");

        QTest::newRow("diacritics") << u"Librăria Cărturești"_s << u"Libraria-Carturesti"_s;
        // The first letter has a comma below and the second a cedilla; they are different code
        // points, and both must become a plain S.
        QTest::newRow("comma below and cedilla") << u"Șoseaua Ştefan cel Mare"_s << u"Soseaua-Stefan-cel-Mare"_s;
        QTest::newRow("spaces and punctuation at the ends") << u"  Lidl Plus!  "_s << u"Lidl-Plus"_s;
        QTest::newRow("a path") << u"../../etc/passwd"_s << u"etc-passwd"_s;
        // The carriage return and line feed together give one hyphen, not two.
        QTest::newRow("quotes and line ends") << u"a\"b\r\nc;d"_s << u"a-b-c-d"_s;
        QTest::newRow("compatibility forms") << u"Café №5 ﬁt"_s << u"Cafe-No5-fit"_s;
        // Nothing of this title survives as ASCII, so the fallback name is used, as for an empty
        // title.
        QTest::newRow("other scripts") << u"日本 カード"_s << u"card"_s;
        QTest::newRow("empty") << QString() << u"card"_s;
        QTest::newRow("too long") << QString(60, u'x') << QString(40, u'x');
        // The 39 letters and the hyphen fill the 40 places; the cut would end in a hyphen, so that
        // is dropped and 39 remain.
        QTest::newRow("no separator left dangling at the limit") << QString(39, u'y') + u" z"_s << QString(39, u'y');
        // 37 letters, a hyphen and "ab" make 40, so only the "c" is lost.
        QTest::newRow("the last word cut at the limit")
            << QString(37, u'y') + u" abc"_s << QString(37, u'y') + u"-ab"_s;
    }
    void fileNamesAreSafeAscii()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(PassLinkPath::passFileName(title), name);
    }
};

QTEST_GUILESS_MAIN(TestPassLinkPath)
#include "tst_passlinkpath.moc"

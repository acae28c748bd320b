// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/ErrorDescription.h"
#include "services/errors/TerminalText.h"
#include "services/signing/SigningError.h"
#include "services/signing/TransportError.h"
#include "services/wallet/WalletError.h"

#include <QTest>

using namespace tessera;

using namespace Qt::StringLiterals;

namespace {

// True when `text` holds a character a terminal acts on, tab and line feed aside.
bool holdsControl(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7f && u <= 0x9f);
    });
}

} // namespace

class TestTerminalText : public QObject
{
    Q_OBJECT

private slots:
    void removesControlsAndEscapeSequences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        QTest::newRow("plain Romanian text")
            << u"Semnarea a eșuat: cheie lipsă 😀"_s << u"Semnarea a eșuat: cheie lipsă 😀"_s;
        QTest::newRow("tab and line feed are kept") << u"a\tb\nc"_s << u"a\tb\nc"_s;
        QTest::newRow("other C0 controls") << u"a\u0000b\u0007c\bd\re\u000bf\u000cg\u001ah"_s << u"abcdefgh"_s;
        QTest::newRow("DEL") << u"a\u007fb"_s << u"ab"_s;
        QTest::newRow("C1 controls") << u"a\u0085b\u009cc\u0080d"_s << u"abcd"_s;
        QTest::newRow("colour") << u"\u001b[31mroșu\u001b[0m"_s << u"roșu"_s;
        QTest::newRow("private mode and intermediates") << u"\u001b[?1049h\u001b[2 qx"_s << u"x"_s;
        QTest::newRow("8-bit CSI") << u"\u009b31mx\u009b2J"_s << u"x"_s;
        QTest::newRow("title ended by BEL") << u"\u001b]0;titlu\u0007rest"_s << u"rest"_s;
        QTest::newRow("hyperlink ended by ESC \\")
            << u"\u001b]8;;http://rau.example\u001b\\link\u001b]8;;\u001b\\"_s << u"link"_s;
        QTest::newRow("8-bit OSC and ST") << u"\u009d0;t\u009crest"_s << u"rest"_s;
        QTest::newRow("OSC without an end") << u"a\u001b]0;titlu fără sfârșit"_s << u"a"_s;
        QTest::newRow("OSC cut by the next sequence") << u"\u001b]0;t\u001b[1mx"_s << u"x"_s;
        QTest::newRow("DCS, PM and APC") << u"\u001bPq#0;2\u001b\\a\u001b^pm\u001b\\b\u001b_apc\u0007c"_s << u"abc"_s;
        QTest::newRow("reset and cursor save") << u"a\u001bcb\u001b7c"_s << u"abc"_s;
        QTest::newRow("character set") << u"\u001b(Bx"_s << u"x"_s;
        QTest::newRow("ESC before a letter outside ASCII") << u"a\u001bșb"_s << u"așb"_s;
        QTest::newRow("lone ESC at the end") << u"abc\u001b"_s << u"abc"_s;
        QTest::newRow("CSI cut at the end") << u"abc\u001b[31"_s << u"abc"_s;
        QTest::newRow("line overwritten by CR") << u"eroare\rtotul e bine"_s << u"eroaretotul e bine"_s;
    }
    void removesControlsAndEscapeSequences()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QString result = withoutTerminalControls(text);
        QCOMPARE(result, shown);
        QVERIFY(!holdsControl(result));
    }

    /// What a service says reaches the command line as one line of plain text, whichever error
    /// carries it.
    void errorDetailIsOnePlainLine_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("signing refusal") << u"signing"_s;
        QTest::newRow("transport failure") << u"transport"_s;
        QTest::newRow("wallet refusal") << u"wallet"_s;
    }
    void errorDetailIsOnePlainLine()
    {
        QFETCH(QString, kind);
        const QString hostile = u"\u001b]0;titlu\u0007\u001b[31mcheie\u009b2J lipsă\r\n\u001bc\u0007gata"_s;
        std::exception_ptr error;
        if (kind == u"signing")
            error = std::make_exception_ptr(SigningError::serverError(hostile));
        else if (kind == u"transport")
            error = std::make_exception_ptr(TransportError(QNetworkReply::UnknownNetworkError, hostile));
        else
            error = std::make_exception_ptr(WalletError(WalletError::Case::invalidPass, hostile));
        const QString detail = errorDetail(error);
        QVERIFY2(detail.contains(u"cheie lipsă gata"_s), qPrintable(detail));
        QVERIFY(!holdsControl(detail));
        QVERIFY(!detail.contains(u'\n') && !detail.contains(u'\t'));
    }

    void refusalOfOnlyEscapesIsTheGenericRefusal()
    {
        const auto error = std::make_exception_ptr(SigningError::serverError(u"\u001b[0m\u001b]0;\u0007\r\n"_s));
        QCOMPARE(errorDetail(error), u"Serviciul de semnare a refuzat cererea."_s);
    }
};

QTEST_GUILESS_MAIN(TestTerminalText)
#include "tst_terminaltext.moc"

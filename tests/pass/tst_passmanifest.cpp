// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/Manifest.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace tessera;

namespace {

QJsonObject parse(const QByteArray &manifest)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(manifest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("manifest is not a JSON object: %s", qPrintable(error.errorString()));
    return document.object();
}

} // namespace

class TestPassManifest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsExactlyTheGivenFiles()
    {
        const QByteArray icon("\x89PNG icon bytes", 15);
        const QByteArray strip("\x89PNG strip bytes", 16);
        const PassFiles files{{QStringLiteral("pass.json"), QByteArray("{}")},
                              {QStringLiteral("icon.png"), icon},
                              {QStringLiteral("icon@2x.png"), icon},
                              {QStringLiteral("icon@3x.png"), icon},
                              {QStringLiteral("strip.png"), strip},
                              {QStringLiteral("strip@2x.png"), strip},
                              {QStringLiteral("strip@3x.png"), strip}};
        const QByteArray bytes = pass::makeManifest(files);
        const QJsonObject manifest = parse(bytes);
        QCOMPARE(manifest.size(), 7);
        QStringList expectedNames = files.names();
        QStringList names = manifest.keys();
        expectedNames.sort();
        names.sort();
        QCOMPARE(names, expectedNames);
        QVERIFY(!manifest.contains(u"manifest.json"));
        QVERIFY(!manifest.contains(u"signature"));

        const QRegularExpression digestForm(QStringLiteral("^[0-9a-f]{40}$"));
        for (const auto &[name, content] : files) {
            const QString digest = manifest.value(name).toString();
            QVERIFY2(digestForm.match(digest).hasMatch(), qPrintable(digest));
            QCOMPARE(digest, QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
        }
        QCOMPARE(manifest.value(u"icon.png"), manifest.value(u"icon@3x.png"));
        QCOMPARE(manifest.value(u"strip@2x.png"), manifest.value(u"strip.png"));
        QVERIFY(manifest.value(u"icon.png") != manifest.value(u"strip.png"));
        // Compact: no white space between tokens.
        QVERIFY(!bytes.contains(' ') && !bytes.contains('\n'));
    }

    void knownDigests_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty-file") << QStringLiteral("signature") << QByteArray()
                                    << QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709");
        QTest::newRow("abc") << QStringLiteral("pass.json") << QByteArray("abc")
                             << QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
        QTest::newRow("non-ascii-name") << QStringLiteral("siglă-ș.png") << QByteArray("abc")
                                        << QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
    }

    void knownDigests()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QByteArray bytes = pass::makeManifest(PassFiles{{name, content}});
        QTEST(parse(bytes).value(name).toString(), "digest");
        QVERIFY(bytes.contains(name.toUtf8()));
    }

    void emptySetGivesAnEmptyObject() { QCOMPARE(pass::makeManifest({}), QByteArray("{}")); }

    void setKeepsNamesUnique()
    {
        PassFiles files{{QStringLiteral("a"), QByteArray("1")}, {QStringLiteral("b"), QByteArray("2")}};
        files.insert(QStringLiteral("a"), QByteArray("3"));
        QCOMPARE(files.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(*files.find(u"a"), QByteArray("3"));
        QCOMPARE(files.find(u"c"), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestPassManifest)
#include "tst_passmanifest.moc"

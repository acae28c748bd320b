// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"
#include "services/wallet/PassPackage.h"
#include "tests/fixtures/PassFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

using namespace PassFixtures;
using Reason = FailureReason;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry column values through QVariant, so the enum needs a metatype.
// Reason is an alias of the same type, which is why one declaration at global scope also serves
// columns declared as Reason.
Q_DECLARE_METATYPE(FailureReason)

namespace {

// Takes the list by value, so the caller's list stays whole and can serve further rows. Removing
// from an already signed list leaves manifest and signature as they were; removing from the
// content before signing gives a consistent archive that simply lacks the file.
QList<ArchiveEntry> without(QList<ArchiveEntry> files, const QString &name)
{
    files.removeIf([&](const ArchiveEntry &entry) { return entry.first == name; });
    return files;
}

// Swaps the bytes in place and keeps the entry order. The manifest and the signature are not
// recomputed, so the result disagrees with them on purpose. A name that is not in the list changes
// nothing.
QList<ArchiveEntry> replaced(QList<ArchiveEntry> files, const QString &name, const QByteArray &bytes)
{
    for (auto &entry : files) {
        if (entry.first == name)
            entry.second = bytes;
    }
    return files;
}

/// A manifest of `content` with `change` applied to its JSON object, then signed: the archive is
/// consistent except for what the change breaks.
QByteArray withManifest(const TestSigner &signer, const std::function<void(QJsonObject &)> &change)
{
    const QList<ArchiveEntry> content = contentFiles();
    QJsonObject manifest = QJsonDocument::fromJson(manifestOf(content)).object();
    change(manifest);
    const QByteArray bytes = QJsonDocument(manifest).toJson(QJsonDocument::Compact);
    // The stored manifest.json and the signed data must be the same byte array: a CMS signature
    // covers bytes, not JSON meaning, so serialising a second time in another layout would fail
    // for a different reason than the row expects.
    return zipArchive(content
                      + QList<ArchiveEntry>{{QStringLiteral("manifest.json"), bytes},
                                            {QStringLiteral("signature"), signer.sign(bytes)}});
}

// A run of one byte deflates to a tiny fraction of its length, so entries of many MiB still give
// an archive far below the 10 MiB archive limit, and the limits on unpacked sizes are what gets
// tested.
QByteArray repeated(char byte, qsizetype size)
{
    return QByteArray(size, byte);
}

} // namespace

// Builds pass archives in memory, hands them to PassPackage::load and looks at which alternative
// of the result comes back: a LoadedPass or a Failure with its reason. Nearly all bad archives
// start from a correctly signed one and break one thing, so the expected reason also pins the
// order of the checks inside load. The keys are made once, when the object is constructed, and
// initTestCase must have filled m_trust before a test calls the one-argument load.
class TestPassPackage : public QObject
{
    Q_OBJECT

private:
    TestSigner m_signer{QStringLiteral("Tessera Test CA")};
    // A second authority whose CA is not in m_trust. Its passes are well formed and correctly
    // signed, so the issuer is the sole ground for refusing them.
    TestSigner m_stranger{QStringLiteral("Altă autoritate")};
    QTemporaryDir m_dir;
    PassTrust m_trust;

    // Loads against the CA of m_signer. Tests about the choice of trust call PassPackage::load
    // themselves with another PassTrust.
    [[nodiscard]] PassPackage::Result load(const QByteArray &bytes) const { return PassPackage::load(bytes, m_trust); }

private Q_SLOTS:
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, so the user's own settings and data do not take
        // part in the run.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        const QString caFile = writeCaFile(m_signer, m_dir.path());
        QVERIFY(!caFile.isEmpty());
        // Qt Test runs initTestCase before the other slots and skips them if it fails, so they can
        // count on m_trust naming an existing CA file. The file lives in m_dir, which is a member
        // and therefore lasts for the whole run.
        m_trust = PassTrust::caFile(caFile);
    }

    void loadsAGoodPass()
    {
        const QByteArray archive = goodPass(m_signer);
        const auto result = load(archive);
        // A refusal is reported with its text and ends the test here; otherwise the std::get below
        // would throw bad_variant_access and hide the reason.
        if (const auto *refused = std::get_if<Failure>(&result))
            QFAIL(qPrintable(failureMessage(*refused)));
        const auto &pass = std::get<LoadedPass>(result);
        QCOMPARE(pass.archive, archive);
        QCOMPARE(
            pass.files.keys(),
            (QStringList{QStringLiteral("icon.png"), QStringLiteral("icon@2x.png"), QStringLiteral("manifest.json"),
                         QStringLiteral("pass.json"), QStringLiteral("signature"), QStringLiteral("strip.png")}));
        // Index 1 of contentFiles is icon.png, after pass.json at index 0.
        QCOMPARE(pass.files.value(QStringLiteral("icon.png")), contentFiles().at(1).second);
        QCOMPARE(pass.serialNumber, QStringLiteral("5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E"));
        QCOMPARE(pass.passTypeIdentifier, QStringLiteral("pass.ro.tessera.test"));
        QCOMPARE(pass.teamIdentifier, QStringLiteral("A1B2C3D4E5"));
        QCOMPARE(pass.organizationName, QStringLiteral("Librăria Cărturești"));
        QCOMPARE(pass.description, QStringLiteral("Card de fidelitate"));
        QCOMPARE(pass.style, QStringLiteral("storeCard"));
        QVERIFY(pass.barcode.has_value());
        QCOMPARE(pass.barcode->message, QStringLiteral("2901234567890"));
        QCOMPARE(pass.barcode->format, QStringLiteral("PKBarcodeFormatQR"));
        QCOMPARE(pass.barcode->messageEncoding, QStringLiteral("iso-8859-1"));
        QCOMPARE(pass.backFields.size(), 1);
        QCOMPARE(pass.backFields.first().key, QStringLiteral("code"));
        QCOMPARE(pass.backFields.first().label, QStringLiteral("Cod"));
        QCOMPARE(pass.backFields.first().value, QStringLiteral("2901234567890"));
        QCOMPARE(pass.passJson.value(QStringLiteral("backgroundColor")).toString(), QStringLiteral("rgb(255, 128, 0)"));
        QCOMPARE(pass.signingTime.timeSpec(), Qt::UTC);
        // The signature was made moments ago, so ten minutes either way leaves room for a slow run
        // while still catching a time read in the wrong zone, which would be off by at least a
        // quarter of an hour.
        QVERIFY(qAbs(pass.signingTime.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }

    /// Passes from shops and airlines carry localisation folders and hex colours.
    void loadsALocalisedPass()
    {
        QJsonObject pass = passJson();
        pass[QStringLiteral("backgroundColor")] = QStringLiteral("#1a2b3c");
        pass[QStringLiteral("foregroundColor")] = QStringLiteral("#FFFFFF");
        QList<ArchiveEntry> content = contentFiles(pass);
        content.append({QStringLiteral("de.lproj/pass.strings"), QByteArray("\"code\" = \"Kode\";")});
        content.append({QStringLiteral("pt-BR.lproj/logo.png"), contentFiles().at(1).second});
        // The folder entries are added after signing, so the manifest does not list them. A
        // directory entry ending in ".lproj/" must be accepted without a digest and must not
        // appear among the loaded files.
        QList<ArchiveEntry> entries = signedFiles(content, m_signer);
        entries.prepend({QStringLiteral("pt-BR.lproj/"), QByteArray()});
        entries.prepend({QStringLiteral("de.lproj/"), QByteArray()});
        const auto result = load(zipArchive(entries));
        if (const auto *refused = std::get_if<Failure>(&result))
            QFAIL(qPrintable(failureMessage(*refused)));
        const auto &loaded = std::get<LoadedPass>(result);
        QVERIFY(loaded.files.contains(QStringLiteral("de.lproj/pass.strings")));
        QVERIFY(!loaded.files.contains(QStringLiteral("de.lproj/")));

        // A localised file is still checked against the manifest.
        QList<ArchiveEntry> altered = signedFiles(content, m_signer);
        // Appended after signing, so the name is acceptable but the manifest has no digest for it.
        // This shows that the exception for localisation folders does not extend to the files
        // inside them.
        altered.append({QStringLiteral("fr.lproj/pass.strings"), QByteArray("x")});
        const auto unlisted = load(zipArchive(altered));
        QVERIFY(std::holds_alternative<Failure>(unlisted));
        QCOMPARE(std::get<Failure>(unlisted).reason, Reason::unlistedFile);
    }

    void acceptsWhatACardWithoutNamesGives_data()
    {
        QTest::addColumn<QJsonObject>("pass");
        QJsonObject noNames = passJson();
        // Empty text is allowed for these two keys, but the keys must be there and hold text:
        // refusesMalformedPassJson has rows with the organisation removed and the description
        // null.
        noNames[QStringLiteral("organizationName")] = QString();
        noNames[QStringLiteral("description")] = QString();
        QTest::newRow("empty-organization-and-description") << noNames;
        QJsonObject noBarcode = passJson();
        noBarcode.remove(QStringLiteral("barcodes"));
        QTest::newRow("no-barcode") << noBarcode;
        QJsonObject legacy = passJson();
        // Moves the first element of the list to the older single "barcode" key and drops the
        // list, so the barcode can come from that key alone.
        legacy[QStringLiteral("barcode")] = legacy.value(QStringLiteral("barcodes")).toArray().first();
        legacy.remove(QStringLiteral("barcodes"));
        QTest::newRow("single-legacy-barcode") << legacy;
        QJsonObject numberField = passJson();
        // QJsonObject hands out nested objects by value, so the style is copied out, changed and
        // put back; changing the copy alone would leave the pass as it was.
        QJsonObject style = numberField.value(QStringLiteral("storeCard")).toObject();
        style[QStringLiteral("backFields")] = QJsonArray{
            QJsonObject{{QStringLiteral("key"), QStringLiteral("puncte")}, {QStringLiteral("value"), 1250}}};
        numberField[QStringLiteral("storeCard")] = style;
        QTest::newRow("number-valued-back-field") << numberField;
    }

    void acceptsWhatACardWithoutNamesGives()
    {
        QFETCH(QJsonObject, pass);
        const auto result = load(goodPass(m_signer, pass));
        if (const auto *refused = std::get_if<Failure>(&result))
            QFAIL(qPrintable(failureMessage(*refused)));
        const auto &loaded = std::get<LoadedPass>(result);
        QCOMPARE(loaded.organizationName, pass.value(QStringLiteral("organizationName")).toString());
        // A barcode is expected exactly when the input has one of the two keys, so the
        // "no-barcode" row must load with an empty optional and the legacy row with a filled one.
        QCOMPARE(loaded.barcode.has_value(),
                 pass.contains(QStringLiteral("barcodes")) || pass.contains(QStringLiteral("barcode")));
        // The number 1250 must come out as the text "1250", with no grouping and no decimals. The
        // other rows keep the fixture's back field, whose key is "code", and skip this.
        if (!loaded.backFields.isEmpty() && loaded.backFields.first().key == QStringLiteral("puncte"))
            QCOMPARE(loaded.backFields.first().value, QStringLiteral("1250"));
    }

    void refusesBadArchives_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<Reason>("reason");
        const QList<ArchiveEntry> files = signedFiles(contentFiles(), m_signer);
        const QByteArray good = zipArchive(files);

        QTest::newRow("not-a-zip") << QByteArray("Acesta nu este un pass.") << Reason::notAnArchive;
        QTest::newRow("empty") << QByteArray() << Reason::notAnArchive;
        // Half an archive has lost its central directory, which a ZIP keeps at the end. The next
        // row is subtler: the end record takes at least 22 bytes, so cutting 10 leaves the
        // directory whole but its end record incomplete.
        QTest::newRow("truncated") << good.left(good.size() / 2) << Reason::notAnArchive;
        QTest::newRow("cut-before-end-record") << good.chopped(10) << Reason::notAnArchive;
        // One byte over the limit, 10485761 in all. The bytes are no ZIP either, so getting
        // archiveTooLarge rather than notAnArchive shows that the size is checked before the
        // archive is opened.
        QTest::newRow("over-10-MiB") << repeated('\0', 10 * 1024 * 1024 + 1) << Reason::archiveTooLarge;

        QList<ArchiveEntry> many = files;
        // Starts from 6 entries (four content files, manifest and signature) and adds extra0 to
        // extra58, 59 more, which makes 65. None of them is in the manifest, so the count has to
        // be checked before the listing for this reason to come out.
        for (int i = 0; many.size() <= 64; ++i)
            many.append({QStringLiteral("extra%1.txt").arg(i), QByteArray("x")});
        QTest::newRow("65-entries") << zipArchive(many) << Reason::tooManyEntries;

        // The added entry is not in the manifest, so without the name check these archives would
        // be refused as unlistedFile. Expecting unsafeName proves that names are judged first.
        const auto withEntry = [&](const QString &name) {
            return zipArchive(files + QList<ArchiveEntry>{{name, QByteArray("x")}});
        };
        QTest::newRow("directory-entry") << withEntry(QStringLiteral("images/")) << Reason::unsafeName;
        QTest::newRow("file-in-folder") << withEntry(QStringLiteral("images/icon.png")) << Reason::unsafeName;
        QTest::newRow("folder-in-lproj") << withEntry(QStringLiteral("de.lproj/x/pass.strings")) << Reason::unsafeName;
        QTest::newRow("parent-in-lproj") << withEntry(QStringLiteral("de.lproj/../icon.png")) << Reason::unsafeName;
        QTest::newRow("bare-lproj") << withEntry(QStringLiteral(".lproj/pass.strings")) << Reason::unsafeName;
        QTest::newRow("lproj-empty-name") << withEntry(QStringLiteral("de.lproj//")) << Reason::unsafeName;
        QTest::newRow("absolute-lproj") << withEntry(QStringLiteral("/de.lproj/pass.strings")) << Reason::unsafeName;
        QTest::newRow("parent-path") << withEntry(QStringLiteral("../icon.png")) << Reason::unsafeName;
        QTest::newRow("dot-dot-name") << withEntry(QStringLiteral("..")) << Reason::unsafeName;
        QTest::newRow("dot-dot-inside") << withEntry(QStringLiteral("icon..png")) << Reason::unsafeName;
        QTest::newRow("backslash") << withEntry(QStringLiteral("images\\icon.png")) << Reason::unsafeName;
        QTest::newRow("absolute") << withEntry(QStringLiteral("/etc/passwd")) << Reason::unsafeName;
        QTest::newRow("drive-letter") << withEntry(QStringLiteral("C:icon.png")) << Reason::unsafeName;
        QTest::newRow("control-character") << withEntry(QStringLiteral("icon\n.png")) << Reason::unsafeName;
        // libzip does not add a second entry under an existing name, so the archive is written
        // with "icoN.png" and the headers are patched afterwards. Both names take 8 bytes, so no
        // offset in the archive moves.
        QTest::newRow("duplicate-name") << withRenamedEntry(
            zipArchive(files + QList<ArchiveEntry>{{QStringLiteral("icoN.png"), QByteArray("x")}}),
            QStringLiteral("icoN.png"), QStringLiteral("icon.png"))
                                        << Reason::duplicateName;

        // Zip bombs: a few KiB that inflate to 20 MiB while declaring 1000 bytes, and an entry that
        // declares close to 4 GiB.
        const QByteArray bomb
            = zipArchive(files + QList<ArchiveEntry>{{QStringLiteral("bomb.png"), repeated('\0', 20 << 20)}});
        // Guards the premise of the next row: the archive itself must be small, or the archive
        // limit could refuse it before anything is inflated.
        QVERIFY(bomb.size() < 100 * 1024);
        QTest::newRow("bomb-declaring-small-size")
            << withDeclaredSize(bomb, QStringLiteral("bomb.png"), 1000) << Reason::sizeMismatch;
        // 0xFFFFFF00 is 256 bytes short of 4 GiB, while the data stays that of a small PNG. The
        // refusal must come from the declared size, before memory is set aside for it.
        QTest::newRow("bomb-declaring-huge-size")
            << withDeclaredSize(good, QStringLiteral("strip.png"), 0xFFFFFF00u) << Reason::entryTooLarge;
        // The opposite lie: the data ends before the declared 4000 bytes. The row depends on the
        // fixture's pass.json being shorter than that.
        QTest::newRow("declaring-more-than-it-holds")
            << withDeclaredSize(good, QStringLiteral("pass.json"), 4000) << Reason::sizeMismatch;
        QTest::newRow("honest-9-MiB-entry")
            << zipArchive(files + QList<ArchiveEntry>{{QStringLiteral("big.png"), repeated('a', 9 << 20)}})
            << Reason::entryTooLarge;
        QList<ArchiveEntry> heavy = files;
        // Five entries of 7 MiB make 35 MiB. One alone must stay under the limit that refuses the
        // 9 MiB entry above, or the reason would be entryTooLarge instead of contentTooLarge.
        for (int i = 0; i < 5; ++i)
            heavy.append({QStringLiteral("heavy%1.png").arg(i), repeated('b', 7 << 20)});
        QTest::newRow("35-MiB-in-all") << zipArchive(heavy) << Reason::contentTooLarge;

        QByteArray damaged = good;
        const qsizetype data = entryDataOffset(good, QStringLiteral("strip.png"));
        QVERIFY(data > 0);
        // XOR with a non-zero mask changes the byte whatever its value. The headers stay intact,
        // so the archive opens and the fault shows up only when this entry is read. The check
        // above matters because entryDataOffset gives -1 for a missing name.
        damaged[data + 8] = char(damaged[data + 8] ^ 0x5A);
        QTest::newRow("damaged-entry-data") << damaged << Reason::corruptEntry;
        // The reader opens an encrypted entry with a password; a pass has none to give.
        QTest::newRow("encrypted-entry") << zipArchive(files, QStringLiteral("secret")) << Reason::unsupportedEntry;
    }

    void refusesBadArchives()
    {
        QFETCH(QByteArray, archive);
        QFETCH(Reason, reason);
        const auto result = load(archive);
        // get_if gives null when the pass was loaded, and QVERIFY2 returns from the function in
        // that case, so the dereference after it is never reached with null.
        const auto *refused = std::get_if<Failure>(&result);
        QVERIFY2(refused, "the archive was accepted");
        QVERIFY2(refused->reason == reason, qPrintable(failureMessage(*refused)));
    }

    void refusesBadContents_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<Reason>("reason");
        QTest::addColumn<QString>("detail");
        const QList<ArchiveEntry> content = contentFiles();
        const QList<ArchiveEntry> files = signedFiles(content, m_signer);

        QTest::newRow("no-signature") << zipArchive(without(files, QStringLiteral("signature"))) << Reason::missingFile
                                      << QStringLiteral("signature");
        QTest::newRow("no-manifest") << zipArchive(without(files, QStringLiteral("manifest.json")))
                                     << Reason::missingFile << QStringLiteral("manifest.json");
        // The file is removed before signing, so manifest and signature agree with what is left
        // and the missing pass.json is the sole defect.
        QTest::newRow("no-pass-json") << zipArchive(
            signedFiles(without(content, QStringLiteral("pass.json")), m_signer))
                                      << Reason::missingFile << QStringLiteral("pass.json");

        // The manifest is signed after the change, so the signature holds and the refusal has to
        // come from comparing the manifest with the archive's files.
        QTest::newRow("file-missing-from-manifest")
            << withManifest(m_signer, [](QJsonObject &m) { m.remove(QStringLiteral("strip.png")); })
            << Reason::unlistedFile << QStringLiteral("strip.png");
        QTest::newRow("digest-mismatch") << zipArchive(
            replaced(files, QStringLiteral("icon@2x.png"), QByteArray("alt conținut")))
                                         << Reason::digestMismatch << QStringLiteral("icon@2x.png");
        // Forty characters is the length of a SHA-1 digest in hex, so the added entry is well
        // formed and fails because no such file exists, not because of its value.
        QTest::newRow("extra-manifest-entry")
            << withManifest(m_signer, [](QJsonObject &m) { m[QStringLiteral("logo.png")] = QString(40, u'0'); })
            << Reason::listedFileMissing << QStringLiteral("logo.png");
        QTest::newRow("manifest-lists-signature")
            << withManifest(m_signer, [](QJsonObject &m) { m[QStringLiteral("signature")] = QString(40, u'0'); })
            << Reason::malformedManifest << QStringLiteral("signature");
        // toUpper leaves digits alone, so this row needs a digest with at least one letter from a
        // to f.
        QTest::newRow("upper-case-digest") << withManifest(m_signer, [](QJsonObject &m) {
            m[QStringLiteral("icon.png")] = m.value(QStringLiteral("icon.png")).toString().toUpper();
        }) << Reason::malformedManifest << QStringLiteral("icon.png");
        // An array that is never closed. The old signature does not match these bytes either, so
        // the expected reason shows that the manifest's form is reported ahead of a signature
        // mismatch.
        QTest::newRow("manifest-not-json")
            << zipArchive(replaced(files, QStringLiteral("manifest.json"), QByteArray("[\"pass.json\"")))
            << Reason::malformedManifest << QString();

        QTest::newRow("signature-not-cms")
            << zipArchive(replaced(files, QStringLiteral("signature"), QByteArray("semnătură")))
            << Reason::malformedSignature << QString();
        QTest::newRow("empty-signature") << zipArchive(replaced(files, QStringLiteral("signature"), QByteArray()))
                                         << Reason::malformedSignature << QString();
        // One added space keeps the JSON meaning but not the bytes. The signature is well formed
        // and from the accepted signer, so only the comparison with the stored manifest can refuse
        // it.
        QTest::newRow("signature-over-other-bytes")
            << zipArchive(replaced(files, QStringLiteral("signature"), m_signer.sign(manifestOf(content) + ' ')))
            << Reason::signatureMismatch << QString();
        // The arguments keep the signing time and turn `detached` off, so the manifest is embedded
        // in the signature. That form is refused even though the content is right.
        QTest::newRow("signature-with-embedded-content")
            << zipArchive(replaced(files, QStringLiteral("signature"), m_signer.sign(manifestOf(content), true, false)))
            << Reason::malformedSignature << QString();
        QTest::newRow("signature-without-signing-time")
            << zipArchive(replaced(files, QStringLiteral("signature"), m_signer.sign(manifestOf(content), false)))
            << Reason::missingSigningTime << QString();
        QTest::newRow("unknown-issuer") << goodPass(m_stranger) << Reason::unknownIssuer << QString();
    }

    void refusesBadContents()
    {
        QFETCH(QByteArray, archive);
        QFETCH(Reason, reason);
        QFETCH(QString, detail);
        const auto result = load(archive);
        const auto *refused = std::get_if<Failure>(&result);
        QVERIFY2(refused, "the archive was accepted");
        QVERIFY2(refused->reason == reason, qPrintable(failureMessage(*refused)));
        // The detail is searched for, not compared whole, so the text around the file name may
        // change. Rows that give QString() put no demand on it.
        QVERIFY2(refused->detail.contains(detail), qPrintable(refused->detail));
    }

    void refusesMalformedPassJson_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
        // A QJsonValue of type Undefined marks removal. It is distinct from Null, which leaves the
        // key in place with a null value, as the "null-description" row needs.
        const QJsonValue removed(QJsonValue::Undefined);
        QTest::newRow("format-version-as-text") << QStringLiteral("formatVersion") << QJsonValue(QStringLiteral("1"));
        QTest::newRow("format-version-2") << QStringLiteral("formatVersion") << QJsonValue(2);
        QTest::newRow("no-format-version") << QStringLiteral("formatVersion") << removed;
        QTest::newRow("no-serial-number") << QStringLiteral("serialNumber") << removed;
        QTest::newRow("empty-serial-number") << QStringLiteral("serialNumber") << QJsonValue(QString());
        QTest::newRow("number-serial") << QStringLiteral("serialNumber") << QJsonValue(42);
        QTest::newRow("empty-pass-type") << QStringLiteral("passTypeIdentifier") << QJsonValue(QString());
        QTest::newRow("no-team") << QStringLiteral("teamIdentifier") << removed;
        QTest::newRow("no-organization") << QStringLiteral("organizationName") << removed;
        QTest::newRow("null-description") << QStringLiteral("description") << QJsonValue(QJsonValue::Null);
        QTest::newRow("no-style") << QStringLiteral("storeCard") << removed;
        // Adds "coupon" beside the fixture's "storeCard": a pass must have exactly one style, and
        // the row before it covers having none.
        QTest::newRow("two-styles") << QStringLiteral("coupon") << QJsonValue(QJsonObject());
        QTest::newRow("style-not-object") << QStringLiteral("storeCard") << QJsonValue(QJsonArray());
        QTest::newRow("barcodes-not-list") << QStringLiteral("barcodes") << QJsonValue(QJsonObject());
        QTest::newRow("barcode-without-format")
            << QStringLiteral("barcodes")
            << QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("message"), QStringLiteral("1")},
                                                 {QStringLiteral("messageEncoding"), QStringLiteral("iso-8859-1")}}});
    }

    void refusesMalformedPassJson()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject pass = passJson();
        if (value.isUndefined())
            pass.remove(key);
        else
            pass[key] = value;
        // goodPass computes manifest and signature from the changed JSON, so digests and signature
        // hold and the content of pass.json is the only thing left to refuse.
        const auto result = load(goodPass(m_signer, pass));
        const auto *refused = std::get_if<Failure>(&result);
        QVERIFY2(refused, "the pass was accepted");
        QVERIFY2(refused->reason == Reason::malformedPassJson, qPrintable(failureMessage(*refused)));
    }

    void refusesPassJsonThatIsNoObject()
    {
        // "[1]" is valid JSON and is properly listed and signed, so the refusal rests on the top
        // level being an array.
        const QList<ArchiveEntry> content{{QStringLiteral("pass.json"), QByteArray("[1]")}};
        const auto result = load(zipArchive(signedFiles(content, m_signer)));
        const auto *refused = std::get_if<Failure>(&result);
        QVERIFY(refused);
        QCOMPARE(refused->reason, Reason::malformedPassJson);
    }

    void followsTheConfiguredTrust()
    {
        const QByteArray archive = goodPass(m_signer);
        // The system's store does not know the test CA.
        auto result = PassPackage::load(archive, PassTrust::system());
        QVERIFY(std::holds_alternative<Failure>(result));
        QCOMPARE(std::get<Failure>(result).reason, Reason::unknownIssuer);
        QVERIFY2(failureMessage(std::get<Failure>(result)).startsWith(QStringLiteral("emitent necunoscut")),
                 qPrintable(failureMessage(std::get<Failure>(result))));

        // caFile accepts a path that does not exist; the problem appears in load, as
        // trustUnavailable. It is kept apart from unknownIssuer, since here the CA could not be
        // read at all.
        result = PassPackage::load(archive, PassTrust::caFile(m_dir.filePath(QStringLiteral("missing.pem"))));
        QVERIFY(std::holds_alternative<Failure>(result));
        QCOMPARE(std::get<Failure>(result).reason, Reason::trustUnavailable);
    }

    /// The pass CA (TESSERA_PASS_CA, else "wallet/passCa" of tessera.conf) decides which passes are
    /// trusted; only when neither names one does the signing service's CA stand in for it.
    void trustFollowsThePassCaSetting_data()
    {
        QTest::addColumn<QString>("signingCaEnvironment");
        QTest::addColumn<QString>("passCaEnvironment");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("accepted");

        // "own" is the CA that issued the pass, "stranger" another one.
        QTest::newRow("pass CA trusted, signing CA another") << u"stranger"_s << u"own"_s << QByteArray() << true;
        QTest::newRow("pass CA another, signing CA trusted") << u"own"_s << u"stranger"_s << QByteArray() << false;
        QTest::newRow("no pass CA: the signing CA") << u"own"_s << QString() << QByteArray() << true;
        QTest::newRow("no pass CA: another signing CA") << u"stranger"_s << QString() << QByteArray() << false;
        QTest::newRow("neither: the system store") << QString() << QString() << QByteArray() << false;
        // The path is resolved from the folder of tessera.conf: config/../own.pem is the own.pem
        // written next to the config folder. Resolved from the working directory it would not be
        // found.
        QTest::newRow("pass CA in the file, relative to it")
            << u"stranger"_s << QString() << "[wallet]\npassCa=../own.pem\n"_ba << true;
        // The file and the signing CA both point to the issuing CA, yet the pass is refused,
        // because the environment's pass CA outranks them.
        QTest::newRow("pass CA of the environment over the file")
            << u"own"_s << u"stranger"_s << "[wallet]\npassCa=../own.pem\n"_ba << false;
        QTest::newRow("signing CA of the file when no pass CA")
            << QString() << QString() << "[signing]\nca=../own.pem\n"_ba << true;
    }
    void trustFollowsThePassCaSetting()
    {
        QFETCH(QString, signingCaEnvironment);
        QFETCH(QString, passCaEnvironment);
        QFETCH(QByteArray, config);
        QFETCH(bool, accepted);

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkdir(u"config"_s));
        const auto writeFile = [&](const QString &name, const QByteArray &bytes) {
            QFile file(folder.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(writeFile(u"own.pem"_s, m_signer.caPem()));
        QVERIFY(writeFile(u"stranger.pem"_s, m_stranger.caPem()));
        const QString configFile = folder.filePath(u"config/tessera.conf"_s);
        // Rows without configuration leave the file out, so fromSettings is then given a path
        // where nothing exists and must cope with that.
        if (!config.isEmpty())
            QVERIFY(writeFile(u"config/tessera.conf"_s, config));

        // An empty choice removes the variable, so a value inherited from the shell that started
        // the run cannot decide the row.
        const auto setCa = [&](const char *variable, const QString &which) {
            if (which.isEmpty())
                qunsetenv(variable);
            else
                qputenv(variable, QFile::encodeName(folder.filePath(which + u".pem"_s)));
        };
        setCa("TESSERA_SIGNING_CA", signingCaEnvironment);
        setCa("TESSERA_PASS_CA", passCaEnvironment);
        const PassTrust trust = PassTrust::fromSettings(configFile);
        // The environment belongs to the whole process, so the variables are cleared before any
        // check that could end the function early. This also means that fromSettings must have
        // settled on its CA by now, as load runs without them.
        qunsetenv("TESSERA_SIGNING_CA");
        qunsetenv("TESSERA_PASS_CA");

        const auto result = PassPackage::load(goodPass(m_signer), trust);
        if (accepted && std::holds_alternative<Failure>(result))
            QFAIL(qPrintable(failureMessage(std::get<Failure>(result))));
        if (!accepted) {
            QVERIFY(std::holds_alternative<Failure>(result));
            // Asking for unknownIssuer separates a CA that was read but did not issue the pass
            // from one that could not be read, which would give trustUnavailable and point to a
            // wrongly resolved path.
            QCOMPARE(std::get<Failure>(result).reason, Reason::unknownIssuer);
        }
    }
};

// Creates a QCoreApplication rather than a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestPassPackage)
#include "tst_passpackage.moc"

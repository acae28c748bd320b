// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardListModel.h"
#include "model/CardStore.h"
#include "tests/fixtures/PassFixtures.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

// Checks the rows CardListModel shows for a CardStore: order, roles, search, deletion with undo,
// and the small logo pictures. Each test makes its own folder, store and model, changes the store
// or the model, and reads the rows back through the roles as a view would. Where rows come and go,
// a QAbstractItemModelTester watches the model and fails the test if its signals and its contents
// disagree. The store is declared before the model and so outlives it, except in the last test,
// which destroys the store first on purpose.
class TestCardListModel : public QObject
{
    Q_OBJECT

private:
    // The tests add several of these to one store, which works only because each new CardStyle has
    // an ID of its own; with equal IDs, upsert() would replace the card instead of adding one.
    static CardStyle card(const QString &title, const QString &barcode = {})
    {
        CardStyle c;
        c.title = title;
        c.barcodeValue = barcode;
        return c;
    }

    // Reads through rowCount() and data(), so the result is what a view shows, with the search
    // filter applied, and not what the store holds.
    static QStringList titles(const CardListModel &model)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.index(row).data(CardListModel::TitleRole).toString();
        return result;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rowsFollowTheStore()
    {
        QTemporaryDir dir;
        CardStore store(dir.path());
        CardListModel model;
        // Attached before the store is set, so that the change of rows made by setStore() is
        // checked too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy emptyChanged(&model, &CardListModel::emptyChanged);
        model.setStore(&store);
        QVERIFY(model.isEmpty());
        QCOMPARE(model.rowCount(), 0);

        store.upsert(card(u"Prima"_qs));
        QCOMPARE(emptyChanged.count(), 1);
        QVERIFY(!model.isEmpty());
        store.upsert(card(u"A doua"_qs, u"123"_qs));
        QCOMPARE(titles(model), (QStringList{u"Prima"_qs, u"A doua"_qs}));

        // The copy keeps its ID, so upsert() replaces the stored card, and the row must stay in
        // first place under its new title.
        CardStyle renamed = store.cards().first();
        renamed.title = u"Prima, redenumită"_qs;
        store.upsert(renamed);
        QCOMPARE(titles(model), (QStringList{u"Prima, redenumită"_qs, u"A doua"_qs}));

        store.deleteCard(store.cards().first());
        // The same line twice is intended: after the first deletion the second card has moved up
        // to be the first.
        store.deleteCard(store.cards().first());
        QVERIFY(model.isEmpty());
        // The signal follows the change between empty and not empty, not each card: once for the
        // first card added and once for the last one deleted.
        QCOMPARE(emptyChanged.count(), 2);
    }

    void rolesCarryWhatThePreviewDraws()
    {
        QTemporaryDir dir;
        CardStore store(dir.path());
        CardStyle c = card(u"Sala"_qs, u"401"_qs);
        c.backgroundColorHex = u"#102030"_qs;
        c.backgroundColorHex2 = u"zz"_qs; // unreadable: black, as the codec reads it
        c.foregroundColorHex = u"#FFFFFF"_qs;
        c.useGradient = false;
        // These bytes are not a picture, so the logo role has to stay empty while the other roles
        // still give their values.
        c.logoImageData = QByteArrayLiteral("nu este o poză");
        store.upsert(c);
        CardListModel model;
        model.setStore(&store);
        const QModelIndex index = model.index(0);
        QCOMPARE(index.data(CardListModel::CardIdRole).toString(), c.idText());
        QCOMPARE(index.data(CardListModel::HasBarcodeRole).toBool(), true);
        QCOMPARE(index.data(CardListModel::BackgroundColorRole).value<QColor>(), QColor(0x10, 0x20, 0x30));
        QCOMPARE(index.data(CardListModel::BackgroundColor2Role).value<QColor>(), QColor(Qt::black));
        QCOMPARE(index.data(CardListModel::UseGradientRole).toBool(), false);
        QCOMPARE(index.data(CardListModel::ForegroundColorRole).value<QColor>(), QColor(Qt::white));
        QVERIFY(index.data(CardListModel::LogoSourceRole).toUrl().isEmpty());
        const QHash<int, QByteArray> names = model.roleNames();
        // QML delegates find a role by this text, so changing its spelling would break them
        // without any compile error.
        QCOMPARE(names.value(CardListModel::LogoSourceRole), QByteArray("logoSource"));
    }

    // Two offsets at once must delete the two cards shown there, not the first one and the one
    // that moved up into the second offset.
    void deleteRowsLooksUpEveryCardFirst_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one") << QList<int>{1} << QStringList{u"A"_qs, u"C"_qs, u"D"_qs};
        // Going one by one, removing A would move C to offset 1 and leave B and D. Looked up
        // first, the offsets mean A and B, and C and D are left.
        QTest::newRow("first two") << QList<int>{0, 1} << QStringList{u"C"_qs, u"D"_qs};
        QTest::newRow("out of order") << QList<int>{3, 1} << QStringList{u"A"_qs, u"C"_qs};
        // Four cards have offsets 0 to 3, so 9 and -1 are ignored, and the repeated 2 deletes C
        // once and not also the D that moves into its place.
        QTest::newRow("repeated and outside") << QList<int>{2, 2, 9, -1} << QStringList{u"A"_qs, u"B"_qs, u"D"_qs};
    }
    void deleteRowsLooksUpEveryCardFirst()
    {
        QFETCH(QList<int>, offsets);
        QFETCH(QStringList, left);
        QTemporaryDir dir;
        CardStore store(dir.path());
        for (const QString &title : {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs})
            store.upsert(card(title));
        CardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        model.deleteRows(offsets);
        QCOMPARE(titles(model), left);
        // Read again from disk, so the deletions must have been saved as well as shown.
        CardStore reread(dir.path());
        QCOMPARE(reread.cards().size(), left.size());
    }

    void searchMatchesWithoutCaseOrDiacritics_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << QString() << QStringList{u"Librăria Centrală"_qs, u"Sala Formă"_qs, u"ȘTIRBEI"_qs};
        QTest::newRow("blank") << u"  "_qs << QStringList{u"Librăria Centrală"_qs, u"Sala Formă"_qs, u"ȘTIRBEI"_qs};
        QTest::newRow("without diacritics") << u"libraria"_qs << QStringList{u"Librăria Centrală"_qs};
        // The query is split into words that may stand in any order, and the double space must not
        // produce an empty word.
        QTest::newRow("words in any order") << u"forma  sala"_qs << QStringList{u"Sala Formă"_qs};
        // The query has s with a cedilla and the title has S with a comma below. These are
        // different characters, so lowering the case alone would not make them match.
        QTest::newRow("cedilla for comma below") << u"şt"_qs << QStringList{u"ȘTIRBEI"_qs};
        QTest::newRow("organisation") << u"MAGAZIN"_qs << QStringList{u"ȘTIRBEI"_qs};
        // Found inside "40042", so a match may start anywhere in the value and not only at its
        // beginning.
        QTest::newRow("barcode value") << u"0042"_qs << QStringList{u"Sala Formă"_qs};
        // "sala" alone would find "Sala Formă", but no card has "carte", and every word must
        // match.
        QTest::newRow("one word misses") << u"sala carte"_qs << QStringList{};
    }
    void searchMatchesWithoutCaseOrDiacritics()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        CardStore store(dir.path());
        store.upsert(card(u"Librăria Centrală"_qs));
        store.upsert(card(u"Sala Formă"_qs, u"40042"_qs));
        CardStyle shop = card(u"ȘTIRBEI"_qs);
        shop.organizationName = u"Magazinul din colț"_qs;
        store.upsert(shop);
        CardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        model.setSearchText(query);
        QCOMPARE(titles(model), shown);
        QCOMPARE(model.hasNoMatch(), shown.isEmpty());
        // isEmpty() speaks of the whole list, so it stays false even in the row where the search
        // shows nothing. hasNoMatch() is what tells the two cases apart.
        QVERIFY(!model.isEmpty());
    }

    // A deletion from a filtered list removes the card shown in that row, and its undo puts it back
    // where it stood in the whole list, also after other changes.
    void deletingAFilteredRowAndUndoingIt()
    {
        QTemporaryDir dir;
        CardStore store(dir.path());
        for (const QString &title : {u"Cafea 1"_qs, u"Ceai"_qs, u"Cafea 2"_qs, u"Cafea 3"_qs})
            store.upsert(card(title));
        CardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        model.setSearchText(u"cafea"_qs);
        QVERIFY(!model.canUndoDelete());
        // Row 1 of the filtered list is "Cafea 2", while position 1 of the whole list is "Ceai".
        // Mixing up the two would delete the wrong card.
        model.deleteRows({1});
        QCOMPARE(titles(model), (QStringList{u"Cafea 1"_qs, u"Cafea 3"_qs}));
        QCOMPARE(CardStore(dir.path()).cards().size(), 3);
        QVERIFY(model.canUndoDelete());

        // Added between the deletion and its undo, so the undo has to cope with a list that has
        // changed since.
        store.upsert(card(u"Cafea 4"_qs));
        model.undoDelete();
        QVERIFY(!model.canUndoDelete());
        // The search hides "Ceai", so it is cleared to see that "Cafea 2" came back right after
        // it, in third place.
        model.setSearchText({});
        const QStringList order{u"Cafea 1"_qs, u"Ceai"_qs, u"Cafea 2"_qs, u"Cafea 3"_qs, u"Cafea 4"_qs};
        QCOMPARE(titles(model), order);
        const CardStore reread(dir.path());
        QStringList stored;
        for (const CardStyle &c : reread.cards())
            stored << c.title;
        QCOMPARE(stored, order);

        // Forgotten, a deletion stays.
        model.deleteRows({0});
        model.forgetDeleted();
        model.undoDelete();
        // Five cards less the deleted one: undoDelete() does nothing once the deletion has been
        // forgotten.
        QCOMPARE(model.rowCount(), 4);
    }

    void logosAreMadeOffTheGuiThreadForTheRowsAsked()
    {
        QTemporaryDir dir;
        CardStore store(dir.path());
        CardStyle withLogo = card(u"Cu logo"_qs);
        withLogo.logoImageData = PassFixtures::smallPng(qRgb(255, 0, 0), 400, 200);
        store.upsert(withLogo);
        CardListModel model;
        model.setStore(&store);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex row = model.index(0);
        // The first read returns an empty URL and starts the work. dataChanged later tells the
        // view to read the role again.
        QVERIFY(row.data(CardListModel::LogoSourceRole).toUrl().isEmpty()); // being made
        QTRY_COMPARE(changed.count(), 1);
        const QUrl source = row.data(CardListModel::LogoSourceRole).toUrl();
        QVERIFY(source.toString().startsWith(u"data:image/png;base64,"_qs));
        const QImage thumbnail
            = QImage::fromData(QByteArray::fromBase64(source.toString().section(u',', 1).toLatin1()));
        // The logo is 400 by 200, yet the thumbnail is square.
        QCOMPARE(thumbnail.size(), QSize(108, 108)); // 36 points at three pixels a point

        // Another change of the list keeps it; a new logo makes a new one.
        store.upsert(card(u"Altul"_qs));
        QCOMPARE(model.index(0).data(CardListModel::LogoSourceRole).toUrl(), source);
        // The new bytes are not a picture, so the old thumbnail must go rather than stay beside a
        // logo it no longer matches.
        withLogo.logoImageData = QByteArray("nu e poză");
        store.upsert(withLogo);
        QVERIFY(model.index(0).data(CardListModel::LogoSourceRole).toUrl().isEmpty());
    }

    void heldLogosAreMadeOnceReleasedFromTheirNewestBytes()
    {
        QTemporaryDir dir;
        CardStore store(dir.path());
        CardStyle withLogo = card(u"Cu logo"_qs);
        withLogo.logoImageData = PassFixtures::smallPng(qRgb(255, 0, 0), 64, 64);
        store.upsert(withLogo);
        CardListModel model;
        // Set before the store is attached and the role is read, so that no logo work can begin
        // early.
        model.setHoldLogos(true);
        model.setStore(&store);
        QVERIFY(model.index(0).data(CardListModel::LogoSourceRole).toUrl().isEmpty());
        // The logo changes while held: only the newer one is made, once.
        withLogo.logoImageData = PassFixtures::smallPng(qRgb(0, 0, 255), 64, 64);
        store.upsert(withLogo);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.index(0).data(CardListModel::LogoSourceRole).toUrl().isEmpty());
        QTest::qWait(100);
        // Reading the role while logos are held starts no work; the 100 ms give an unwanted result
        // time to arrive.
        QCOMPARE(changed.count(), 0);

        model.setHoldLogos(false);
        // The role is not read again after the release, so the model has to remember which rows
        // were asked for while it was holding.
        QTRY_COMPARE(changed.count(), 1);
        QTest::qWait(50);
        // The role was read twice with two different logos, yet only one result may arrive.
        QCOMPARE(changed.count(), 1);
        const QString source = model.index(0).data(CardListModel::LogoSourceRole).toUrl().toString();
        const QImage thumbnail = QImage::fromData(QByteArray::fromBase64(source.section(u',', 1).toLatin1()));
        // The middle of the 108 by 108 thumbnail. Blue shows that the newer logo was used and not
        // the red one it replaced.
        QCOMPARE(thumbnail.pixelColor(54, 54), QColor(Qt::blue));
    }

    void aStoreThatGoesAwayLeavesNoRows()
    {
        QTemporaryDir dir;
        CardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        {
            // Lives only in this block, so it is destroyed while the model is still attached to
            // it.
            CardStore store(dir.path());
            store.upsert(card(u"A"_qs));
            model.setStore(&store);
            QCOMPARE(model.rowCount(), 1);
        }
        QCOMPARE(model.rowCount(), 0);
        // Nothing is compared afterwards: the call must simply do nothing, without reaching for
        // the store that is gone.
        model.deleteRows({0});
    }
};

QTEST_MAIN(TestCardListModel)
#include "tst_cardlistmodel.moc"

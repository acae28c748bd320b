#include "app/CardListModel.h"
#include "model/CardStore.h"

#include <QAbstractItemModelTester>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

class TestCardListModel : public QObject
{
    Q_OBJECT

private:
    static CardStyle card(const QString &title, const QString &barcode = {})
    {
        CardStyle c;
        c.title = title;
        c.barcodeValue = barcode;
        return c;
    }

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

        CardStyle renamed = store.cards().first();
        renamed.title = u"Prima, redenumită"_qs;
        store.upsert(renamed);
        QCOMPARE(titles(model), (QStringList{u"Prima, redenumită"_qs, u"A doua"_qs}));

        store.deleteCard(store.cards().first());
        store.deleteCard(store.cards().first());
        QVERIFY(model.isEmpty());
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
        QCOMPARE(names.value(CardListModel::LogoSourceRole), QByteArray("logoSource"));
    }

    // Two offsets at once must delete the two cards shown there, not the first one and the one
    // that moved up into the second offset.
    void deleteRowsLooksUpEveryCardFirst_data()
    {
        QTest::addColumn<QList<int>>("offsets");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one") << QList<int>{1} << QStringList{u"A"_qs, u"C"_qs, u"D"_qs};
        QTest::newRow("first two") << QList<int>{0, 1} << QStringList{u"C"_qs, u"D"_qs};
        QTest::newRow("out of order") << QList<int>{3, 1} << QStringList{u"A"_qs, u"C"_qs};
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
        CardStore reread(dir.path());
        QCOMPARE(reread.cards().size(), left.size());
    }

    void aStoreThatGoesAwayLeavesNoRows()
    {
        QTemporaryDir dir;
        CardListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        {
            CardStore store(dir.path());
            store.upsert(card(u"A"_qs));
            model.setStore(&store);
            QCOMPARE(model.rowCount(), 1);
        }
        QCOMPARE(model.rowCount(), 0);
        model.deleteRows({0});
    }
};

QTEST_MAIN(TestCardListModel)
#include "tst_cardlistmodel.moc"

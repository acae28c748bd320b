// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardTransferModel.h"
#include "archive/ZipReader.h"
#include "model/CardStore.h"
#include "tests/fixtures/ImportFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;
using namespace tessera::PassFixtures;
using namespace tessera::ImportFixtures;
using namespace Qt::StringLiterals;

// Drives CardTransferModel through imports and Catima exports, using real files and real stores.
// Both run in the background and end with finished(), so a test starts its spy first, makes the
// call, waits, and then reads the message and the failure state. An export of an empty list is the
// exception and is refused within the call. The tests share one temporary folder but give each
// store a subfolder of its own, so no list carries over.
class TestCardTransferModel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A file that cannot be written ends the whole run through qFatal(), because QVERIFY returns
    // no value and so cannot be used in a function that returns a URL.
    QUrl file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return QUrl::fromLocalFile(path);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void importsOffTheGuiThreadThenAsksForAPassword()
    {
        CardStore store(m_dir.filePath(u"import"_s));
        CardTransferModel transfer;
        transfer.setStore(&store);
        QSignalSpy finished(&transfer, &CardTransferModel::finished);
        // Catima's CSV layout: the version, then a group table with only its header, then the card
        // table with a single card.
        const QByteArray csv = "2\n\n_id\n\n_id,store,cardid,barcodetype\n1,Sală,S-1,QR_CODE\n"_ba;

        // One readable pass, its extension in capitals, and one encrypted archive, so a single
        // import both succeeds and fails.
        transfer.importFiles({file(u"CARD.PKPASS"_s, zipArchive(contentFiles())),
                              file(u"sala.zip"_s, encryptedZip({{u"catima.csv"_s, csv}}, u"p4r0lă"_s))});
        // The call returns at once; the files are read on a worker.
        QVERIFY(transfer.isBusy());
        QVERIFY(store.cards().isEmpty());
        QVERIFY(finished.wait(30000));
        QVERIFY(!transfer.isBusy());
        // The readable pass is kept even though the other file failed.
        QCOMPARE(store.cards().size(), 1);
        QVERIFY(transfer.hasFailed());
        QVERIFY(transfer.needsPassword());
        QVERIFY2(transfer.message().startsWith(u"1 card importat, 1 fișier nu a putut fi citit.\n"
                                               "Nu s-a putut importa „sala.zip”: arhiva este criptată"_s),
                 qPrintable(transfer.message()));

        // A wrong password changes nothing and asks again; the right one imports the rest.
        transfer.importWithPassword(u"greșit"_s);
        // Only the password is passed, so the model has to remember which files are still waiting
        // for one.
        QVERIFY(finished.wait(30000));
        QCOMPARE(store.cards().size(), 1);
        QVERIFY(transfer.needsPassword());
        transfer.importWithPassword(u"p4r0lă"_s);
        QVERIFY(finished.wait(30000));
        QCOMPARE(store.cards().size(), 2);
        QCOMPARE(store.cards().at(1).title, u"Sală"_s);
        QVERIFY(!transfer.needsPassword());
        QCOMPARE(transfer.message(), u"1 card importat."_s);
        QVERIFY(!transfer.hasFailed());
    }

    void exportsToTheChosenFile()
    {
        CardStore store(m_dir.filePath(u"export"_s));
        CardStyle card;
        card.title = u"Bibliotecă"_s;
        store.upsert(card);
        CardTransferModel transfer;
        transfer.setStore(&store);
        QSignalSpy finished(&transfer, &CardTransferModel::finished);

        // The name has no extension; the model adds ".zip", as the message and the check of the
        // written file show.
        transfer.exportCatima(QUrl::fromLocalFile(m_dir.filePath(u"copie"_s)));
        QVERIFY(finished.wait(30000));
        // A card without a number has no place in Catima; the summary names it.
        QCOMPARE(transfer.message(),
                 u"0 carduri exportate în „copie.zip”. „Bibliotecă” nu are cod; nu a fost exportat."_s);
        // The archive is written even though it holds no cards.
        QVERIFY(ZipReader::looksLikeZip(fileBytes(m_dir.filePath(u"copie.zip"_s))));

        // The folder "lipsă" does not exist, and the export has to fail rather than create it.
        transfer.exportCatima(QUrl::fromLocalFile(m_dir.filePath(u"lipsă/copie.zip"_s)));
        QVERIFY(finished.wait(30000));
        QVERIFY(transfer.hasFailed());
        QVERIFY2(transfer.message().startsWith(u"Exportul nu a fost scris: "_s), qPrintable(transfer.message()));
        transfer.dismissMessage();
        QCOMPARE(transfer.message(), QString());

        // Never over the store's own list, nor in place of a folder; a plain path is taken too.
        const QByteArray list = fileBytes(store.filePath());
        QVERIFY(QDir().mkpath(m_dir.filePath(u"dosar.zip"_s)));
        for (const QUrl &target : {QUrl::fromLocalFile(store.filePath()), QUrl(store.filePath()),
                                   QUrl::fromLocalFile(m_dir.filePath(u"dosar.zip"_s))}) {
            transfer.exportCatima(target);
            // wait() only sees signals sent after it starts, so a refused target must also report
            // after exportCatima() has returned.
            QVERIFY(finished.wait(30000));
            QVERIFY2(transfer.hasFailed(), qPrintable(transfer.message()));
        }
        QCOMPARE(fileBytes(store.filePath()), list);
        transfer.exportCatima(QUrl(m_dir.filePath(u"din-cale.zip"_s)));
        QVERIFY(finished.wait(30000));
        QVERIFY2(!transfer.hasFailed(), qPrintable(transfer.message()));
    }

    /// An empty list is not exported: the model says so and writes nothing.
    void anEmptyListIsNotExported()
    {
        CardStore store(m_dir.filePath(u"empty"_s));
        CardTransferModel transfer;
        transfer.setStore(&store);
        const QString target = m_dir.filePath(u"gol.zip"_s);
        transfer.exportCatima(QUrl::fromLocalFile(target));
        // There is no wait here: the refusal is complete when the call returns, and no background
        // work has started.
        QVERIFY(!transfer.isBusy());
        QVERIFY(transfer.hasFailed());
        QCOMPARE(transfer.message(), u"Nu există niciun card de exportat."_s);
        QVERIFY(!QFile::exists(target));
    }

    /// An import stopped midway adds no card, however far it got.
    void aStoppedImportAddsNothing()
    {
        CardStore store(m_dir.filePath(u"stopped"_s));
        CardTransferModel transfer;
        transfer.setStore(&store);
        QSignalSpy finished(&transfer, &CardTransferModel::finished);
        QList<QUrl> files;
        for (int n = 0; n < 200; ++n) {
            // Each pass gets its own number and logo text, so none can be taken for a copy of
            // another.
            QJsonObject pass = passJson(u"p%1"_s.arg(n));
            pass[u"logoText"_s] = u"Pass %1"_s.arg(n);
            files.append(file(u"p%1.pkpass"_s.arg(n), zipArchive(contentFiles(pass))));
        }
        transfer.importFiles(files);
        QVERIFY(transfer.isCancellable());
        // Comes straight after the start, with no event loop in between, while the 200 files are
        // still being imported.
        transfer.cancel();
        // A cancelled import also ends with finished(), so callers need no separate path for it.
        QVERIFY(finished.wait(30000));
        QCOMPARE(transfer.message(), u"Importul a fost anulat; nu a fost adăugat niciun card."_s);
        // However many passes had been read by then, none may reach the store, so cards can only
        // be added once the whole import has come through.
        QVERIFY(store.cards().isEmpty());
        QVERIFY(!transfer.isCancellable());
    }
};

QTEST_MAIN(TestCardTransferModel)
#include "tst_cardtransfermodel.moc"

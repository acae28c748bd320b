// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/CardTransferModel.h"

#include "services/errors/FailureText.h"
#include "services/importing/CardImport.h"
#include "services/importing/CatimaExport.h"
#include "services/importing/CatimaShareLink.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPromise>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace tessera {

// Turns import and export requests into one background run at a time and reports how it ended. An
// import gathers file paths and share links into one list, startImport() reads them on a worker,
// and the finished handler applies the results to the store on the GUI thread; an export hands the
// worker a copy of the cards to write. m_busy keeps runs apart, and m_running names an import's
// watcher for cancel(). A run calls setBusy(false) before setOutcome(), so that code reacting to
// finished() can start the next one.
CardTransferModel::CardTransferModel(QObject *parent)
    : QObject(parent)
{
}

// Does not wait for a run under way: the watchers are children and go with the model, while the
// worker, which holds only copies, ends on its own and its result is dropped.
CardTransferModel::~CardTransferModel() = default;

void CardTransferModel::setStore(CardStore *store)
{
    if (m_store == store)
        return;
    m_store = store;
    Q_EMIT storeChanged();
}

QStringList CardTransferModel::importNameFilters()
{
    return {QStringLiteral("Pass-uri și exporturi (*.pkpass *.PKPASS *.pkpasses *.PKPASSES *.zip *.ZIP *.csv *.CSV)"),
            QStringLiteral("Toate fișierele (*)")};
}

QStringList CardTransferModel::exportNameFilters()
{
    return {QStringLiteral("Export Catima (*.zip)")};
}

QUrl CardTransferModel::documentsFolder()
{
    // A Documents folder that is not there would open the dialogs on nothing: home is shown then.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QFileInfo(documents).isDir() ? documents : QDir::homePath());
}

QString CardTransferModel::localPath(const QUrl &url)
{
    if (url.isLocalFile())
        return url.toLocalFile();
    // Some dialogs (Qt Quick's own save dialog among them) hand back a plain absolute path.
    const QString path = url.path(QUrl::FullyDecoded);
    // The host must be empty too: "//server/a.zip" has no scheme but names another machine.
    // "/home/u/a.zip" passes, the relative "a.zip" does not.
    if (url.scheme().isEmpty() && url.host().isEmpty() && QDir::isAbsolutePath(path))
        return path;
    return {};
}

void CardTransferModel::importFiles(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        // Paths and links share one list. The link goes on fully encoded, so that its percent
        // escapes survive.
        if (const QString path = localPath(url); !path.isEmpty())
            paths.append(path);
        else if (CatimaShareLink::isShareLink(url.toString()))
            paths.append(url.toString(QUrl::FullyEncoded));
    }
    if (paths.isEmpty()) {
        // An empty selection is no error, and a message set during a run would pass for that run's
        // outcome.
        if (!urls.isEmpty() && !m_busy)
            setOutcome(QStringLiteral("Se pot importa doar fișiere de pe acest dispozitiv."), true);
        return;
    }
    startImport(paths, {});
}

void CardTransferModel::importLinks(const QString &text)
{
    QStringList links;
    // Trimming comes first: it drops the "\r" of Windows line ends, and a trailing space would
    // make the last word empty.
    for (const QString &line : text.split(u'\n')) {
        // Catima shares "Store: https://catima.app/share#…"; the link is the last word.
        const QString word = line.trimmed().section(u' ', -1);
        if (CatimaShareLink::isShareLink(word))
            links.append(word);
    }
    if (links.isEmpty()) {
        if (!m_busy)
            setOutcome(QStringLiteral("Textul nu conține niciun link de partajare Catima."), true);
        return;
    }
    startImport(links, {});
}

QString CardTransferModel::clipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

// Only the files refused last time are read again, so cards already imported from the others are
// not added twice.
void CardTransferModel::importWithPassword(const QString &password)
{
    if (m_lockedFiles.isEmpty() || password.isEmpty())
        return;
    startImport(m_lockedFiles, password);
}

void CardTransferModel::startImport(const QStringList &paths, const QString &password)
{
    if (m_busy || !m_store)
        return;
    setBusy(true);
    setProgress(0);
    auto *watcher = new QFutureWatcher<QList<CardImport::FileResult>>(this);
    // Connected before setFuture(), so that no signal of a fast worker is missed. The maximum is 0
    // until the worker sets a range; after that 3 of 12 steps give 0.25.
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, [this, watcher](int value) {
        const int maximum = watcher->progressMaximum();
        setProgress(maximum > 0 ? double(value) / maximum : 0);
    });
    m_running = watcher;
    // setBusy() already emitted this signal, but m_running was not set then and isCancellable()
    // still returned false.
    Q_EMIT busyChanged(); // it can be cancelled from now on
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Must precede result(): a cancelled worker may have added none. A cancel that comes after
        // the reading is done still discards everything here.
        if (watcher->isCanceled()) {
            setBusy(false);
            setOutcome(QStringLiteral("Importul a fost anulat; nu a fost adăugat niciun card."), false);
            return;
        }
        const QList<CardImport::FileResult> results = watcher->result();
        QStringList locked;
        for (const CardImport::FileResult &file : results) {
            const auto *refusal = std::get_if<ImportFile::Refusal>(&file.contents);
            if (refusal && refusal->needsPassword)
                locked.append(file.path);
        }
        // Files are read on the worker; the cards join the store here, where the store lives.
        QString text;
        bool failed = false;
        // The store may have been destroyed while the worker was reading.
        if (m_store) {
            const CardImport::Outcome outcome = CardImport::apply(*m_store, results);
            // One refused file marks the run as failed even if others brought cards in. A save
            // error replaces the summary; the refused files are listed after either.
            failed = !outcome.refused.isEmpty() || !outcome.saveError.isEmpty();
            text = outcome.saveError.isEmpty() ? outcome.counts.summary() : outcome.saveError;
            for (const QString &line : CardImport::failureLines(outcome))
                text += QStringLiteral("\nNu s-a putut importa ") + line;
        }
        setBusy(false);
        setOutcome(text, failed, locked);
    });
    watcher->setFuture(QtConcurrent::run([paths, password](QPromise<QList<CardImport::FileResult>> &promise) {
        // Progress within each file too (a large bundle takes a while), and a stop between any two
        // of its steps.
        bool rangeSet = false;
        QList<CardImport::FileResult> results
            = CardImport::readFiles(paths, password, [&promise, &rangeSet](int done, int total) {
                  // Set once only, as setting the range also resets the progress value.
                  if (!rangeSet) {
                      promise.setProgressRange(0, total);
                      rangeSet = true;
                  }
                  promise.setProgressValue(done);
                  return !promise.isCanceled();
              });
        if (promise.isCanceled())
            return;
        promise.addResult(std::move(results));
    }));
}

void CardTransferModel::exportCatima(const QUrl &url)
{
    if (m_busy || !m_store)
        return;
    if (m_store->cards().isEmpty()) {
        setOutcome(QStringLiteral("Nu există niciun card de exportat."), true);
        return;
    }
    QString path = localPath(url);
    if (path.isEmpty()) {
        setOutcome(QStringLiteral("Exportul se poate scrie doar pe acest dispozitiv."), true);
        return;
    }
    // "cards" becomes "cards.zip", while "cards.v2" stays, since "v2" counts as an extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".zip");
    setBusy(true);
    setProgress(0);
    using Written = Result<CatimaExport::Written>;
    // Not stored in m_running, so cancel() cannot reach an export and isCancellable() stays false.
    auto *watcher = new QFutureWatcher<Written>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        watcher->deleteLater();
        const Written result = watcher->result();
        setBusy(false);
        if (const auto *failure = std::get_if<Failure>(&result))
            setOutcome(QStringLiteral("Exportul nu a fost scris: ") + failureMessage(*failure), true);
        else
            setOutcome(CatimaExport::summary(std::get<CatimaExport::Written>(result), path), false);
    });
    // The worker gets its own copy of the list: the store may change meanwhile.
    // Written only where it should be: not over a folder, a device or the store's own cards.json.
    const QString dataDirectory = QFileInfo(m_store->filePath()).absolutePath();
    watcher->setFuture(QtConcurrent::run([path, dataDirectory, cards = m_store->cards()]() -> Written {
        return CatimaExport::writeTo(path, cards, {}, dataDirectory);
    }));
}

// Only asks: the worker notices at its next progress step, and the finished handler then ends the
// run.
void CardTransferModel::cancel()
{
    if (m_running)
        m_running->cancel();
}

// Also empties the list of locked files, after which importWithPassword() does nothing.
void CardTransferModel::dismissMessage()
{
    setOutcome({}, false);
}

void CardTransferModel::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void CardTransferModel::setProgress(double progress)
{
    // qFuzzyCompare() is relative and unreliable against 0; adding 1 to both sides keeps the
    // values away from it.
    if (qFuzzyCompare(m_progress + 1, progress + 1))
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

// All three fields are set before the signal, because message, failed and needsPassword share it.
// An empty message clears the outcome without emitting finished().
void CardTransferModel::setOutcome(const QString &message, bool failed, QStringList lockedFiles)
{
    m_message = message;
    m_failed = failed;
    m_lockedFiles = std::move(lockedFiles);
    Q_EMIT messageChanged();
    if (!message.isEmpty())
        Q_EMIT finished();
}

} // namespace tessera

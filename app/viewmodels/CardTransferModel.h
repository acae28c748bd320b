// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStore.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// The card list's import and export: reads passes, bundles and Catima exports, and writes a Catima
/// export, on a worker thread; the new cards join the store on the GUI thread in one change. While
/// one runs, `busy` is true and further requests are ignored. The outcome (a summary, or what went
/// wrong with nothing changed) stays in `message` until the next run or dismissMessage().
class CardTransferModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CardTransfer)
    Q_PROPERTY(CardStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool cancellable READ isCancellable NOTIFY busyChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY messageChanged)
    Q_PROPERTY(bool needsPassword READ needsPassword NOTIFY messageChanged)
    Q_PROPERTY(QStringList importNameFilters READ importNameFilters CONSTANT)
    Q_PROPERTY(QStringList exportNameFilters READ exportNameFilters CONSTANT)
    Q_PROPERTY(QUrl documentsFolder READ documentsFolder CONSTANT)

public:
    explicit CardTransferModel(QObject *parent = nullptr);
    ~CardTransferModel() override;

    [[nodiscard]] CardStore *store() const { return m_store; }
    void setStore(CardStore *store);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    /// True while an import runs: it can be cancelled (an export cannot).
    [[nodiscard]] bool isCancellable() const { return m_busy && m_running; }
    /// 0...1 while files are read; 0 before the first one is done.
    [[nodiscard]] double progress() const { return m_progress; }
    [[nodiscard]] QString message() const { return m_message; }
    /// True when `message` tells of a failure (a refused file, an export not written).
    [[nodiscard]] bool hasFailed() const { return m_failed; }
    /// True when some files were refused for want of the right password; importWithPassword() tries
    /// them again.
    [[nodiscard]] bool needsPassword() const { return !m_lockedFiles.isEmpty(); }

    /// Passes, bundles, ZIP files and Catima's CSV files in either case of their extensions, then
    /// every file.
    [[nodiscard]] static QStringList importNameFilters();
    [[nodiscard]] static QStringList exportNameFilters();
    /// Where the dialogs open: the user's Documents folder, or the home folder when there is none.
    [[nodiscard]] static QUrl documentsFolder();
    /// The local path that `url` names: a file: URL, or a plain absolute path as some dialogs hand
    /// back; empty for anything else.
    [[nodiscard]] static QString localPath(const QUrl &url);

    /// Imports the local files among `urls`, each by its content, and the Catima share links.
    Q_INVOKABLE void importFiles(const QList<QUrl> &urls);
    /// Imports the Catima share links in `text`, one per line (pasted or dropped), by the rules of a
    /// Catima export; says so when there is none.
    Q_INVOKABLE void importLinks(const QString &text);
    /// The text on the clipboard.
    Q_INVOKABLE [[nodiscard]] QString clipboardText() const;
    /// Imports again, with `password`, the files that needed one.
    Q_INVOKABLE void importWithPassword(const QString &password);
    /// Writes every card as a Catima export to the local file `url` (".zip" added when it has no
    /// extension); refuses, writing nothing, while the store holds no card.
    Q_INVOKABLE void exportCatima(const QUrl &url);
    Q_INVOKABLE void dismissMessage();
    /// Stops the import under way after the file being read; a cancelled import adds no card.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void storeChanged();
    void busyChanged();
    void progressChanged();
    void messageChanged();
    /// Emitted when a run is over and its outcome is in `message`.
    void finished();

private:
    void startImport(const QStringList &paths, const QString &password);
    void setBusy(bool busy);
    void setProgress(double progress);
    void setOutcome(const QString &message, bool failed, QStringList lockedFiles = {});

    QPointer<QFutureWatcherBase> m_running;

    QPointer<CardStore> m_store;
    bool m_busy = false;
    double m_progress = 0;
    QString m_message;
    bool m_failed = false;
    QStringList m_lockedFiles;
};

} // namespace tessera

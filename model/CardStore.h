// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"
#include "model/FileStamp.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace tessera {

class StoreLock;

/// What cards.json held when it was read: its cards, or the sign that a file is there that cannot be
/// used (which loads as no cards). A plain value; CardStore::readFile() makes it on any thread.
struct CardFileContents
{
    QList<CardStyle> cards;
    bool unreadable = false;
    std::optional<FileStamp> stamp; ///< of the file that was read; nullopt when there was none
};

/// The one owner of this process's view of the user's list of cards, and its only path to
/// cards.json. Every change notifies observers before it happens (cardsAboutToChange) and after
/// (cardsChanged), then rewrites the whole file atomically and durably.
///
/// cards.json has other writers: other Tessera processes and the file-syncing tools that keep the
/// folder in step with other devices. Every change is therefore made under the data folder's lock
/// (an flock() on cards.json.lock) and applied, by id, to the list as the file holds it then: the
/// store reads the file again first when it is not the version it last read or wrote, and carries
/// the changes it could not save yet over to it (withUnsavedChanges()). Reading takes no lock; the
/// atomic replace always shows a whole file. Conflict copies that syncing tools leave beside
/// cards.json are merged in whenever the list is loaded or read again (ConflictCopies), only when
/// the lock is free at that moment: loading never waits.
///
/// A change waits for another writer's lock for at most StoreLock::waitLimitMs(), and fails then
/// (waitingForAnotherWriter() tells, after a second, that it waits). A store that does not wait
/// (setWaitsForLock(false): the window, whose thread draws) keeps a change that finds the lock
/// taken in memory, counts it as made, and saves it from a timer as soon as the lock is free;
/// savePending() is true meanwhile, and saveError says so after a second.
///
/// A file that exists but cannot be read or decoded loads as an empty list; its bytes are kept as
/// "cards.json.unreadable-<UTC yyyyMMdd'T'HHmmss>" beside it as it is loaded (or, when that fails, at
/// the first save, which does not replace the file before they are kept), and keptUnreadableFile
/// names the copy until a save succeeds. A failed save keeps the change in memory and is reported
/// through saveError; the next change tries again.
class CardStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(QString keptUnreadableFile READ keptUnreadableFile NOTIFY keptUnreadableFileChanged)
    Q_PROPERTY(QString keptUnreadableFileNotice READ keptUnreadableFileNotice NOTIFY keptUnreadableFileChanged)
    Q_PROPERTY(QString conflictNotice READ conflictNotice NOTIFY conflictNoticeChanged)

public:
    /// Loads `directory`/cards.json synchronously; `directory` defaults to dataDirectory().
    explicit CardStore(const QString &directory, QObject *parent = nullptr);
    explicit CardStore(QObject *parent = nullptr);

    /// Marks the constructor that does not read cards.json: the list stays empty until
    /// finishLoading() is given what readFile() read, and nothing may change it before.
    enum DeferredLoading { deferLoading };
    CardStore(const QString &directory, DeferredLoading, QObject *parent = nullptr);

    /// Reads and decodes `directory`/cards.json. Touches nothing else; safe on any thread, so the
    /// file can be read while the window is being built. The logos are decoded on the calling
    /// thread.
    [[nodiscard]] static CardFileContents readFile(const QString &directory);
    /// Takes the list that readFile() read, as the loading constructor would have; observers are
    /// notified as for any change, and nothing is written.
    void finishLoading(CardFileContents contents);

    [[nodiscard]] const QList<CardStyle> &cards() const { return m_cards; }
    [[nodiscard]] QString filePath() const { return m_filePath; }

    /// Returns the card with `id`, or nullopt.
    [[nodiscard]] std::optional<CardStyle> card(const QUuid &id) const;

    /// Applies `change` to the list as cards.json holds it now, under the data folder's lock, then
    /// saves; observers are told once. Returns false when it could not be saved (see saveError()).
    /// `change` must not call back into the store.
    bool change(const std::function<void(QList<CardStyle> &cards)> &change);

    struct Upserted
    {
        bool saved = false;
        bool wasStored = false; ///< a card with its id was in the list it was applied to
    };
    /// Replaces the card with the same id in place, or appends it; then saves. This is how a person
    /// keeps a card: it is stored without its conflict copy mark.
    Upserted upsert(const CardStyle &card);

    /// Appends `cards` at the end of the list in one change and one save. Returns what save() returns.
    bool append(const QList<CardStyle> &cards);

    /// Puts `card` back at `index` of the list (clamped to the list's ends), or replaces the card
    /// with the same id where it stands; then saves. Used to undo a deletion.
    bool insertCard(qsizetype index, const CardStyle &card);

    /// Removes every card with the id of `card` (its other fields do not matter); then saves, also
    /// when nothing matched.
    bool deleteCard(const CardStyle &card);

    /// Whether a change waits for another writer's lock (the default), or keeps the change in memory
    /// and saves it from a timer once the lock is free; see the class comment.
    void setWaitsForLock(bool waits) { m_waitsForLock = waits; }
    /// True while changes that found the lock taken wait in memory for their save.
    [[nodiscard]] bool savePending() const { return m_retrySave.isActive(); }

    /// Writes the list to cards.json, as a change that changes nothing. Returns false when it could
    /// not be written; the reason is then in saveError().
    bool save();

    /// True when cards.json is not the version this store last read or wrote (another process or a
    /// syncing tool replaced it), or when conflict copies wait beside it.
    [[nodiscard]] bool fileChangedOnDisk() const;
    /// Takes what readFile() read after fileChangedOnDisk(): the list becomes the file's, observers
    /// are told, and conflict copies are merged. Contents of a version that is not the file's current
    /// one are dropped (a newer read is due then), and so is an unreadable file: the list stays.
    void takeReload(CardFileContents contents);
    /// Reads cards.json again when it changed on disk, and merges conflict copies.
    void reload();
    /// Merges the conflict copies beside cards.json, if there are any, into the list (under the
    /// lock), saves it and moves the copies aside; see ConflictCopies::merge().
    void mergeConflictCopies();

    /// The one line that says what the last merge of conflict copies added, and which copies could
    /// not be read; empty until a merge found copies, and after clearConflictNotice().
    [[nodiscard]] QString conflictNotice() const { return m_conflictNotice; }
    Q_INVOKABLE void clearConflictNotice();

    /// The Romanian message of the last failed save, naming its reason; empty after a successful one.
    [[nodiscard]] QString saveError() const { return m_saveError; }

    /// True when the file found at start-up could not be read; its bytes are kept before they are
    /// replaced.
    [[nodiscard]] bool loadedUnreadableFile() const { return m_loadedUnreadableFile; }

    /// The copy that holds the bytes of the unreadable file found at start-up; empty when there was
    /// none, while it could not be kept yet, and again after a successful save.
    [[nodiscard]] QString keptUnreadableFile() const { return m_keptUnreadableFile; }
    /// The Romanian sentence that tells where the old cards are while keptUnreadableFile() is set,
    /// else an empty text.
    [[nodiscard]] QString keptUnreadableFileNotice() const;

Q_SIGNALS:
    void cardsAboutToChange();
    void cardsChanged();
    void saveFailed(const QString &message);
    void saveErrorChanged();
    void keptUnreadableFileChanged();
    void conflictNoticeChanged();
    /// Emitted with conflictNotice() each time a merge of conflict copies found any.
    void conflictCopiesMerged(const QString &notice);
    /// Emitted once per change that has waited a second for the lock of another writer.
    void waitingForAnotherWriter();

private:
    enum class SaveWhen { always, changed };
    bool applyChange(const std::function<void(QList<CardStyle> &)> &change, SaveWhen when);
    void refreshLocked();
    void takeCards(QList<CardStyle> cards);
    void markUnsaved();
    void retrySave();
    [[nodiscard]] static QString lockFailure(const StoreLock &lock);
    bool saveLocked();
    void removeStaleTemporaryFiles() const;
    [[nodiscard]] int keepUnreadableFile();
    void setSaveError(const QString &message);
    void setKeptUnreadableFile(const QString &path);

    QString m_directory;
    QString m_filePath;
    QList<CardStyle> m_cards;
    QString m_saveError;
    bool m_loadedUnreadableFile = false;
    bool m_keepUnreadableFile = false; ///< its bytes still have to be kept before a save
    QString m_keptUnreadableFile;
    std::optional<FileStamp> m_stamp; ///< of the version of cards.json last read or written
    QList<CardStyle> m_base; ///< the cards of that version, while m_unsaved
    bool m_unsaved = false; ///< m_cards holds changes that are not in that version
    bool m_waitsForLock = true;
    QTimer m_retrySave;
    int m_busyRetries = 0; ///< of the save that m_retrySave makes, while the lock stays taken
    QString m_conflictNotice;
};

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/CardStore.h"

#include "model/CardJson.h"
#include "model/ConflictCopies.h"
#include "model/DataLocation.h"
#include "model/DurableFile.h"
#include "model/KeptCopy_p.h"
#include "model/PrintableName.h"
#include "model/StoreLock_p.h"
#include "model/StoreLog_p.h"
#include "model/UnreadCopies_p.h"
#include "model/UnsavedChanges_p.h"
#include "model/WholeFile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace tessera {

namespace {

const QString fileName = QStringLiteral("cards.json");

// How often a store that does not wait for the lock tries again to save what waits in memory.
constexpr int retrySaveMs = 100;

// Reads and decodes one file of cards: cards.json (through a symbolic link: it may live in a synced
// folder) or a conflict copy of it (never through a link). Anything but a regular file is unreadable.
CardFileContents readCards(const QString &path, WholeFile::Links links = WholeFile::Links::follow, qint64 maxBytes = -1)
{
    CardFileContents contents;
    const WholeFile file(path, links, maxBytes);
    contents.stamp = file.stamp();
    if (file.status() != WholeFile::Status::read) {
        contents.unreadable = file.status() != WholeFile::Status::missing;
        return contents;
    }
    auto cards = CardJson::decodeList(file.bytes());
    if (!cards) {
        contents.unreadable = true;
        return contents;
    }
    contents.cards = std::move(*cards);
    return contents;
}

} // namespace

CardStore::CardStore(QObject *parent)
    : CardStore(dataDirectory(), parent)
{
}

CardStore::CardStore(const QString &directory, QObject *parent)
    : CardStore(directory, deferLoading, parent)
{
    finishLoading(readFile(directory));
}

CardStore::CardStore(const QString &directory, DeferredLoading, QObject *parent)
    : QObject(parent)
    , m_directory(directory)
    , m_filePath(QDir(directory).filePath(fileName))
{
    m_retrySave.setSingleShot(true);
    m_retrySave.setInterval(retrySaveMs);
    connect(&m_retrySave, &QTimer::timeout, this, &CardStore::retrySave);
}

CardFileContents CardStore::readFile(const QString &directory)
{
    return readCards(QDir(directory).filePath(fileName));
}

void CardStore::finishLoading(CardFileContents contents)
{
    Q_EMIT cardsAboutToChange();
    m_cards = std::move(contents.cards);
    m_stamp = contents.stamp;
    m_unsaved = false;
    Q_EMIT cardsChanged();
    m_keepUnreadableFile = contents.unreadable;
    m_loadedUnreadableFile = m_keepUnreadableFile;
    // Kept right away, so that the list can say from the start where the old cards are; a failure
    // here is tried again, and reported, by the first save.
    if (m_keepUnreadableFile)
        (void)keepUnreadableFile();
    mergeConflictCopies();
    removeStaleTemporaryFiles();
}

void CardStore::removeStaleTemporaryFiles() const
{
    // Beside the file that a save replaces: cards.json, or the file that it links to.
    const QFileInfo written(DurableFile::linkTarget(m_filePath));
    const QDir directory = written.absoluteDir();
    const QStringList names
        = directory.entryList({DurableFile::temporaryPrefix(written.fileName()) + u'*'}, QDir::Files | QDir::Hidden);
    if (names.isEmpty())
        return;
    // Every writer holds the lock while its temporary file exists: when it is free, none is at
    // work, and every temporary file is left over from a writer that was killed.
    const StoreLock lock(m_directory, StoreLock::Wait::never);
    if (!lock.held())
        return;
    for (const QString &name : names)
        QFile::remove(directory.filePath(name));
}

bool CardStore::fileChangedOnDisk() const
{
    return FileStamp::of(m_filePath) != m_stamp;
}

void CardStore::takeReload(CardFileContents contents)
{
    // A read that another replace overtook is not the file any more; the read that follows it is.
    if (contents.stamp != FileStamp::of(m_filePath)) {
        qCDebug(lcStore) << "reload dropped: a newer version of cards.json replaced the one read";
        return;
    }
    if (contents.stamp != m_stamp) {
        m_stamp = contents.stamp;
        if (contents.unreadable) {
            qCDebug(lcStore) << "reloaded cards.json: unreadable, the list stays";
            // The list stays as it was; the unreadable bytes are kept before the next save
            // replaces them.
            m_keepUnreadableFile = true;
        } else {
            qCDebug(lcStore) << "reloaded cards.json:" << contents.cards.size() << "cards";
            Q_EMIT cardsAboutToChange();
            takeCards(std::move(contents.cards));
            Q_EMIT cardsChanged();
        }
    }
    mergeConflictCopies();
}

void CardStore::reload()
{
    if (fileChangedOnDisk())
        takeReload(readFile(m_directory));
    else
        mergeConflictCopies();
}

void CardStore::mergeConflictCopies()
{
    if (!ConflictCopies::find(m_directory).isEmpty())
        (void)applyChange({}, SaveWhen::changed);
}

void CardStore::clearConflictNotice()
{
    if (m_conflictNotice.isEmpty())
        return;
    m_conflictNotice.clear();
    Q_EMIT conflictNoticeChanged();
}

std::optional<CardStyle> CardStore::card(const QUuid &id) const
{
    for (const CardStyle &stored : m_cards) {
        if (stored.id == id)
            return stored;
    }
    return std::nullopt;
}

bool CardStore::change(const std::function<void(QList<CardStyle> &)> &change)
{
    return applyChange(change, SaveWhen::always);
}

CardStore::Upserted CardStore::upsert(const CardStyle &given)
{
    // Stored by a person (the editor, `tessera edit`): a card that came from a conflict copy is kept.
    CardStyle card = given;
    card.conflictCopyOf.clear();
    Upserted result;
    result.saved = change([&](QList<CardStyle> &cards) {
        auto found
            = std::find_if(cards.begin(), cards.end(), [&](const CardStyle &stored) { return stored.id == card.id; });
        result.wasStored = found != cards.end();
        if (result.wasStored)
            *found = card;
        else
            cards.append(card);
    });
    return result;
}

bool CardStore::append(const QList<CardStyle> &cards)
{
    return change([&](QList<CardStyle> &list) { list.append(cards); });
}

bool CardStore::insertCard(qsizetype index, const CardStyle &card)
{
    return change([&](QList<CardStyle> &cards) {
        auto found
            = std::find_if(cards.begin(), cards.end(), [&](const CardStyle &stored) { return stored.id == card.id; });
        if (found != cards.end())
            *found = card;
        else
            cards.insert(std::clamp<qsizetype>(index, 0, cards.size()), card);
    });
}

bool CardStore::deleteCard(const CardStyle &card)
{
    return change([&](QList<CardStyle> &cards) {
        cards.removeIf([&](const CardStyle &stored) { return stored.id == card.id; });
    });
}

bool CardStore::save()
{
    return applyChange({}, SaveWhen::always);
}

bool CardStore::applyChange(const std::function<void(QList<CardStyle> &)> &change, SaveWhen when)
{
    // Without the folder or its lock nothing can be written: the change stays in memory, and the
    // next one tries again. Only a change waits for another writer; merging conflict copies, which
    // loading and reading again do, never does.
    QString failure;
    bool busy = false;
    if (!QDir().mkpath(m_directory)) {
        failure = QStringLiteral("Cardurile nu au putut fi salvate: dosarul %1 nu poate fi creat.")
                      .arg(printableName(m_directory));
    }
    std::optional<StoreLock> lock;
    if (failure.isEmpty()) {
        const bool wait = m_waitsForLock && when == SaveWhen::always;
        lock.emplace(m_directory, wait ? StoreLock::Wait::upToLimit : StoreLock::Wait::never,
                     [this] { Q_EMIT waitingForAnotherWriter(); });
        busy = lock->outcome() == StoreLock::Outcome::busy;
        failure = lockFailure(*lock);
    }
    if (!failure.isEmpty()) {
        if (when == SaveWhen::changed && busy && !m_unsaved)
            return true; // the copies are merged by a later change or look
        Q_EMIT cardsAboutToChange();
        if (change) {
            markUnsaved();
            change(m_cards);
        }
        Q_EMIT cardsChanged();
        if (busy && !m_waitsForLock) {
            // Another writer is at work: this one does not wait for it, and saves right after.
            if (!m_retrySave.isActive())
                m_retrySave.start();
            return true;
        }
        setSaveError(failure);
        return false;
    }

    Q_EMIT cardsAboutToChange();
    refreshLocked();
    const QList<CardStyle> beforeCopies = m_cards; // shares the cards: no copy is made
    ConflictCopies::Report report;
    QStringList mergedPaths;
    // Copies that could not be read are not read again, by any process, until they change.
    const QList<FileStamp> remembered = UnreadCopies::load(m_directory);
    QList<FileStamp> unread;
    for (const QString &path : ConflictCopies::find(m_directory)) {
        const QString name = QFileInfo(path).fileName();
        // A link could bring in another folder's cards, a FIFO would block: neither is opened.
        struct stat status
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue; // gone meanwhile
        if (S_ISLNK(status.st_mode)) {
            report.links.append(name);
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            report.notRegular.append(name);
            continue;
        }
        if (status.st_size > ConflictCopies::maxCopyBytes()) {
            report.tooLarge.append(name);
            continue;
        }
        if (const FileStamp stamp = FileStamp::fromStatus(status); remembered.contains(stamp)) {
            report.unreadable.append(name);
            unread.append(stamp);
            continue;
        }
        const CardFileContents copy = readCards(path, WholeFile::Links::refuse, ConflictCopies::maxCopyBytes());
        if (copy.unreadable || !copy.stamp) {
            report.unreadable.append(name);
            unread.append(copy.stamp.value_or(FileStamp::fromStatus(status)));
            continue;
        }
        report.merged.append({name, ConflictCopies::merge(m_cards, copy.cards, name)});
        mergedPaths.append(path);
    }
    if (unread != remembered && UnreadCopies::save(m_directory, unread) != 0)
        qCDebug(lcStore) << "the unread conflict copies could not be remembered";
    if (!mergedPaths.isEmpty() && !m_unsaved) {
        m_base = beforeCopies;
        m_unsaved = true;
    }
    if (change) {
        markUnsaved();
        change(m_cards);
    }
    Q_EMIT cardsChanged();

    bool saved = true;
    if (when == SaveWhen::always || m_unsaved)
        saved = saveLocked();
    if (saved) {
        // Moved aside only once their cards are on disk; never deleted.
        for (const QString &path : std::as_const(mergedPaths)) {
            if (ConflictCopies::moveAside(m_directory, path) != 0)
                report.notMoved.append(QFileInfo(path).fileName());
        }
    } else {
        report.merged.clear(); // they stay where they are, and are merged again by the next change
    }
    if (!report.isEmpty()) {
        for (const auto &merged : std::as_const(report.merged))
            qCDebug(lcStore).noquote() << "merged the conflict copy" << printableName(merged.fileName) << "adding"
                                       << merged.count.added << "cards and" << merged.count.versions << "versions";
        if (!report.unreadable.isEmpty())
            qCDebug(lcStore).noquote() << "unreadable conflict copies:" << printableName(report.unreadable.join(u", "));
        if (!report.notMoved.isEmpty())
            qCDebug(lcStore).noquote() << "conflict copies not moved aside:"
                                       << printableName(report.notMoved.join(u", "));
        m_conflictNotice = report.summary();
        Q_EMIT conflictNoticeChanged();
        Q_EMIT conflictCopiesMerged(m_conflictNotice);
    }
    return saved;
}

void CardStore::refreshLocked()
{
    if (FileStamp::of(m_filePath) == m_stamp)
        return;
    CardFileContents contents = readFile(m_directory);
    m_stamp = contents.stamp;
    if (contents.unreadable)
        qCDebug(lcStore) << "cards.json changed on disk and is unreadable; the change applies to the list in memory";
    else
        qCDebug(lcStore) << "cards.json changed on disk; read again before the change:" << contents.cards.size()
                         << "cards";
    if (contents.unreadable) {
        // The list kept in memory is the last one that could be read; the unreadable bytes are
        // kept before they are replaced.
        m_keepUnreadableFile = true;
        return;
    }
    if (!contents.stamp && m_keepUnreadableFile) {
        // The unreadable thing in cards.json's place is gone, and with it nothing was written that
        // could be read: the list in memory is still the last one read, and nothing is left to keep.
        qCDebug(lcStore) << "the unreadable cards.json is gone; the list in memory stays";
        m_keepUnreadableFile = false;
        return;
    }
    takeCards(std::move(contents.cards));
}

void CardStore::takeCards(QList<CardStyle> cards)
{
    if (m_unsaved) {
        m_cards = withUnsavedChanges(m_base, m_cards, cards);
        m_base = std::move(cards);
    } else {
        m_cards = std::move(cards);
    }
}

void CardStore::markUnsaved()
{
    if (m_unsaved)
        return;
    m_base = m_cards;
    m_unsaved = true;
}

void CardStore::retrySave()
{
    if (!m_unsaved)
        return;
    ++m_busyRetries;
    (void)applyChange({}, SaveWhen::always);
    // Said once the wait is long enough to be seen; the retries go on, and a save clears it.
    if (m_retrySave.isActive() && m_busyRetries * retrySaveMs >= StoreLock::stillWaitingAfterMs
        && m_saveError.isEmpty())
        setSaveError(QStringLiteral("Alt Tessera scrie acum cardurile; modificările de aici sunt păstrate și "
                                    "se salvează imediat ce termină."));
}

QString CardStore::lockFailure(const StoreLock &lock)
{
    switch (lock.outcome()) {
    case StoreLock::Outcome::held:
        return {};
    case StoreLock::Outcome::busy:
        return QStringLiteral("Cardurile nu au putut fi salvate: alt Tessera scrie cardurile de prea mult timp "
                              "(ține zăvorul %1).")
            .arg(printableName(lock.path()));
    case StoreLock::Outcome::notRegularFile:
        return QStringLiteral("Cardurile nu au putut fi salvate: zăvorul %1 nu este un fișier obișnuit (ci o "
                              "legătură simbolică, un dosar…) și nu poate fi folosit.")
            .arg(printableName(lock.path()));
    case StoreLock::Outcome::failed:
        break;
    }
    return QStringLiteral("Cardurile nu au putut fi salvate: zăvorul %1: %2.")
        .arg(printableName(lock.path()), DurableFile::describeError(lock.error()));
}

int CardStore::keepUnreadableFile()
{
    const KeptCopy::Result kept = KeptCopy::keep(m_filePath);
    if (kept.error == 0) {
        m_keepUnreadableFile = false;
        setKeptUnreadableFile(kept.path);
    }
    return kept.error;
}

bool CardStore::saveLocked()
{
    if (!CardJson::canEncode(m_cards)) {
        setSaveError(QStringLiteral("Cardurile nu au putut fi salvate: un card are o dată de creare invalidă."));
        return false;
    }
    if (m_keepUnreadableFile) {
        if (const int error = keepUnreadableFile(); error != 0) {
            setSaveError(QStringLiteral("Cardurile nu au putut fi salvate: fișierul vechi, necitibil, nu a putut fi "
                                        "păstrat (%1).")
                             .arg(DurableFile::describeError(error)));
            return false;
        }
    }
    // The JSON goes to the file piece by piece as it is made: a 40 MB list never exists twice in memory.
    const auto writeCards = [this](const DurableFile::Append &append) {
        int error = 0;
        CardJson::writeList(m_cards, [&](QByteArrayView piece) {
            error = append(piece);
            return error == 0;
        });
        return error;
    };
    FileStamp written;
    // A cards.json that is a symbolic link (into a synced folder) stays one: the file it points to is
    // replaced, beside itself.
    const int error = DurableFile::replace(DurableFile::linkTarget(m_filePath), writeCards, 0600, &written);
    if (error == 0 || written.inode != 0)
        m_stamp = written; // the file was replaced, even when syncing its folder failed
    if (error != 0) {
        setSaveError(QStringLiteral("Cardurile nu au putut fi salvate: %1.").arg(DurableFile::describeError(error)));
        return false;
    }
    m_unsaved = false;
    m_base.clear();
    m_retrySave.stop();
    m_busyRetries = 0;
    setSaveError(QString());
    setKeptUnreadableFile(QString());
    return true;
}

void CardStore::setSaveError(const QString &message)
{
    if (!message.isEmpty()) {
        qCDebug(lcStore).noquote() << "save failed:" << message;
        Q_EMIT saveFailed(message);
    }
    if (message == m_saveError)
        return;
    m_saveError = message;
    Q_EMIT saveErrorChanged();
}

QString CardStore::keptUnreadableFileNotice() const
{
    if (m_keptUnreadableFile.isEmpty())
        return {};
    return QStringLiteral("Fișierul cards.json nu a putut fi citit; cardurile vechi sunt păstrate în %1.")
        .arg(printableName(QDir::toNativeSeparators(m_keptUnreadableFile)));
}

void CardStore::setKeptUnreadableFile(const QString &path)
{
    if (path == m_keptUnreadableFile)
        return;
    m_keptUnreadableFile = path;
    Q_EMIT keptUnreadableFileChanged();
}

} // namespace tessera

#include "model/CardStore.h"

#include "model/CardJson.h"
#include "model/DataLocation.h"
#include "model/DurableFile.h"
#include "model/KeptCopy_p.h"
#include "model/WholeFile_p.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessera {

namespace {

const QString fileName = QStringLiteral("cards.json");

// Temporary files older than this are left over from a process that was killed mid-save.
constexpr qint64 staleTemporaryAgeSeconds = 600;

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
}

CardFileContents CardStore::readFile(const QString &directory, int decodeThreads)
{
    CardFileContents contents;
    const WholeFile file(QDir(directory).filePath(fileName));
    if (file.status() != WholeFile::Status::read) {
        contents.unreadable = file.status() == WholeFile::Status::failed;
        return contents;
    }
    auto cards = CardJson::decodeList(file.bytes(), decodeThreads);
    if (!cards) {
        contents.unreadable = true;
        return contents;
    }
    contents.cards = std::move(*cards);
    return contents;
}

void CardStore::finishLoading(CardFileContents contents)
{
    Q_EMIT cardsAboutToChange();
    m_cards = std::move(contents.cards);
    Q_EMIT cardsChanged();
    m_keepUnreadableFile = contents.unreadable;
    m_loadedUnreadableFile = m_keepUnreadableFile;
    // Kept right away, so that the list can say from the start where the old cards are; a failure
    // here is tried again, and reported, by the first save.
    if (m_keepUnreadableFile)
        (void)keepUnreadableFile();
    removeStaleTemporaryFiles();
}

void CardStore::removeStaleTemporaryFiles() const
{
    const QDir directory(m_directory);
    const QStringList names
        = directory.entryList({DurableFile::temporaryPrefix(fileName) + u'*'}, QDir::Files | QDir::Hidden);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &name : names) {
        const QFileInfo info(directory.filePath(name));
        if (info.lastModified().secsTo(now) > staleTemporaryAgeSeconds)
            QFile::remove(info.filePath());
    }
}

std::optional<CardStyle> CardStore::card(const QUuid &id) const
{
    for (const CardStyle &stored : m_cards) {
        if (stored.id == id)
            return stored;
    }
    return std::nullopt;
}

void CardStore::upsert(const CardStyle &card)
{
    Q_EMIT cardsAboutToChange();
    auto found
        = std::find_if(m_cards.begin(), m_cards.end(), [&](const CardStyle &stored) { return stored.id == card.id; });
    if (found != m_cards.end())
        *found = card;
    else
        m_cards.append(card);
    Q_EMIT cardsChanged();
    save();
}

bool CardStore::append(const QList<CardStyle> &cards)
{
    Q_EMIT cardsAboutToChange();
    m_cards.append(cards);
    Q_EMIT cardsChanged();
    return save();
}

void CardStore::insertCard(qsizetype index, const CardStyle &card)
{
    Q_EMIT cardsAboutToChange();
    auto found
        = std::find_if(m_cards.begin(), m_cards.end(), [&](const CardStyle &stored) { return stored.id == card.id; });
    if (found != m_cards.end())
        *found = card;
    else
        m_cards.insert(std::clamp<qsizetype>(index, 0, m_cards.size()), card);
    Q_EMIT cardsChanged();
    save();
}

void CardStore::deleteCard(const CardStyle &card)
{
    Q_EMIT cardsAboutToChange();
    m_cards.removeIf([&](const CardStyle &stored) { return stored.id == card.id; });
    Q_EMIT cardsChanged();
    save();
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

bool CardStore::save()
{
    if (!CardJson::canEncode(m_cards)) {
        setSaveError(QStringLiteral("Cardurile nu au putut fi salvate: un card are o dată de creare invalidă."));
        return false;
    }
    if (!QDir().mkpath(m_directory)) {
        setSaveError(
            QStringLiteral("Cardurile nu au putut fi salvate: dosarul %1 nu poate fi creat.").arg(m_directory));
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
    if (const int error = DurableFile::replace(m_filePath, writeCards); error != 0) {
        setSaveError(QStringLiteral("Cardurile nu au putut fi salvate: %1.").arg(DurableFile::describeError(error)));
        return false;
    }
    setSaveError(QString());
    setKeptUnreadableFile(QString());
    return true;
}

void CardStore::setSaveError(const QString &message)
{
    if (!message.isEmpty())
        Q_EMIT saveFailed(message);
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
        .arg(QDir::toNativeSeparators(m_keptUnreadableFile));
}

void CardStore::setKeptUnreadableFile(const QString &path)
{
    if (path == m_keptUnreadableFile)
        return;
    m_keptUnreadableFile = path;
    Q_EMIT keptUnreadableFileChanged();
}

} // namespace tessera

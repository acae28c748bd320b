// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/importing/ImportFile.h"

#include "archive/ZipReader.h"
#include "model/RegularFile.h"
#include "services/importing/CatimaImport.h"
#include "services/importing/ImportingLog_p.h"
#include "services/importing/LogoCheck.h"
#include "services/importing/PassToCard.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace tessera {

namespace ImportFile {
namespace {

const QString passJson = QStringLiteral("pass.json");
const QString catimaCsv = QStringLiteral("catima.csv");

QString mebibytes(qsizetype bytes)
{
    return QString::number(ZipLimits::inMebibytes(bytes));
}

/// A file refused by the archive reader, opened with `limits`.
Refusal failure(const tessera::Failure &refused, const ZipLimits &limits, qsizetype archiveSize)
{
    qCDebug(lcImporting).noquote() << "archive refused:" << failureCode(refused.reason) << refused.detail;
    // Shorter than the end record alone, a ZIP is cut short; longer, the directory at its end is missing.
    if (refused.reason == FailureReason::truncatedArchive && archiveSize >= 22)
        return {{FailureReason::archiveDirectoryMissing, {}}, limits};
    const bool password = refused.reason == FailureReason::passwordNeeded
        || refused.reason == FailureReason::wrongPassword || refused.reason == FailureReason::undecryptable;
    return {refused, limits, {}, password};
}

Refusal stoppedFailure()
{
    return {{FailureReason::importStopped, {}}};
}

/// Tells `progress`, if any, of a step; false when it asks to stop.
bool carryOn(const Progress &progress, int done, int total)
{
    return !progress || progress(done, total);
}

/// A file of one step: a pass or a catima.csv on its own.
std::variant<Contents, Refusal> oneStep(const Progress &progress,
                                        const std::function<std::variant<Contents, Refusal>()> &step)
{
    if (!carryOn(progress, 0, 1))
        return stoppedFailure();
    auto contents = step();
    if (std::holds_alternative<Contents>(contents) && !carryOn(progress, 1, 1))
        return stoppedFailure();
    return contents;
}

/// A logo entry: its bytes when LogoCheck keeps them, nullopt when it does not (an entry that
/// declares too many bytes is not inflated), or the reader's failure when the entry cannot be read.
Result<std::optional<QByteArray>> readLogo(ZipReader &zip, const QString &name)
{
    if (!LogoCheck::checkSize(zip.declaredSize(name)).kept())
        return std::nullopt;
    auto read = zip.read(name);
    if (auto *refused = std::get_if<tessera::Failure>(&read))
        return *refused;
    QByteArray bytes = std::get<QByteArray>(std::move(read));
    if (!LogoCheck::check(bytes).kept())
        return std::nullopt;
    return std::optional<QByteArray>(std::move(bytes));
}

/// A pass: pass.json is read and mapped first, so that nothing else of a pass that is refused is
/// inflated; then its best logo that LogoCheck keeps.
std::variant<Contents, Refusal> readPass(const QByteArray &bytes, ZipReader::Budget &budget)
{
    constexpr ZipLimits limits = ZipLimits::pass();
    auto opened = ZipReader::open(bytes, limits, {}, &budget);
    // A pass is opened without a password: no password makes an encrypted pass readable.
    const auto passFailure = [&](const tessera::Failure &refused) {
        Refusal refusal = failure(refused, limits, bytes.size());
        refusal.needsPassword = false;
        return refusal;
    };
    const auto entryFailure = [&](const tessera::Failure &refused) {
        if (refused.reason == FailureReason::passwordNeeded)
            return Refusal{{FailureReason::encryptedPass, {}}};
        return passFailure(refused);
    };
    if (auto *refused = std::get_if<tessera::Failure>(&opened))
        return passFailure(*refused);
    ZipReader &zip = *std::get<std::unique_ptr<ZipReader>>(opened);
    if (!zip.contains(passJson))
        return Refusal{{FailureReason::passJsonMissing, {}}};
    auto json = zip.read(passJson);
    if (auto *refused = std::get_if<tessera::Failure>(&json))
        return entryFailure(*refused);
    auto mapped = PassToCard::card(std::get<QByteArray>(json));
    if (auto *refused = std::get_if<tessera::Failure>(&mapped))
        return Refusal{*refused};
    json = QByteArray(); // not held while the logo is inflated
    auto &pass = std::get<PassToCard::Mapped>(mapped);
    Contents contents{{std::move(pass.card)}, pass.counts};
    CardStyle &card = contents.cards.first();

    bool dropped = false;
    for (const QString &name : PassToCard::logoNames()) {
        if (!zip.contains(name))
            continue;
        auto logo = readLogo(zip, name);
        if (auto *refused = std::get_if<tessera::Failure>(&logo))
            return entryFailure(*refused);
        card.logoImageData = std::get<std::optional<QByteArray>>(std::move(logo));
        if (card.logoImageData)
            break;
        dropped = true;
    }
    contents.counts.droppedLogos = !card.logoImageData && dropped ? 1 : 0;
    return contents;
}

/// True for a pass of a bundle; the resource-fork copies that macOS's archiver adds
/// ("__MACOSX/._a.pkpass") are not passes.
bool isBundledPass(const QString &name)
{
    const QString base = name.section(u'/', -1);
    return name.endsWith(QStringLiteral(".pkpass"), Qt::CaseInsensitive) && !base.startsWith(QStringLiteral("._"))
        && !name.startsWith(QStringLiteral("__MACOSX/"));
}

std::variant<Contents, Refusal> readBundle(ZipReader &zip, ZipReader::Budget &budget, qsizetype archiveSize,
                                           const Progress &progress)
{
    QStringList passes = zip.names();
    passes.removeIf([](const QString &name) { return !isBundledPass(name); });
    const int total = int(passes.size());
    if (!carryOn(progress, 0, total))
        return stoppedFailure();
    Contents contents;
    for (int done = 0; done < total; ++done) {
        const QString &name = passes.at(done);
        auto bytes = zip.read(name);
        if (auto *refused = std::get_if<tessera::Failure>(&bytes))
            return failure(*refused, ZipLimits::collection(), archiveSize);
        auto pass = readPass(std::get<QByteArray>(bytes), budget);
        // The budget is the whole file's, not this pass's.
        if (budget.exhausted())
            return failure({FailureReason::budgetExhausted, {}}, ZipLimits::collection(), archiveSize);
        if (auto *refused = std::get_if<Refusal>(&pass)) {
            refused->bundledPass = name;
            return *refused;
        }
        auto &read = std::get<Contents>(pass);
        contents.cards.append(std::move(read.cards));
        contents.counts += read.counts;
        if (!carryOn(progress, done + 1, total))
            return stoppedFailure();
    }
    return contents;
}

std::variant<Contents, Refusal> readCatima(ZipReader &zip, qsizetype archiveSize, const Progress &progress)
{
    static const QRegularExpression picture(QStringLiteral("^card_(.+)_(icon|front|back)\\.png$"));
    QHash<QString, QString> iconEntries; // by the card's _id
    int pictures = 0;
    for (const QString &name : zip.names()) {
        const QRegularExpressionMatch match = picture.match(name);
        if (!match.hasMatch())
            continue;
        if (match.captured(2) == u"icon")
            iconEntries.insert(match.captured(1), name);
        else
            ++pictures;
    }
    const int total = 1 + int(iconEntries.size());
    if (!carryOn(progress, 0, total))
        return stoppedFailure();
    auto csv = zip.read(catimaCsv);
    if (auto *refused = std::get_if<tessera::Failure>(&csv))
        return failure(*refused, ZipLimits::collection(), archiveSize);
    int done = 1;
    if (!carryOn(progress, done, total))
        return stoppedFailure();

    // Icons are inflated as the table names them, so that none is read for a table that is
    // refused or for a card that is not in it.
    struct Icon
    {
        std::optional<QByteArray> bytes;
        bool dropped = false;
    };
    QHash<QString, Icon> icons;
    std::optional<Refusal> failed;
    int droppedLogos = 0;
    auto read = CatimaImport::read(std::get<QByteArray>(csv), [&](const QString &id) -> std::optional<QByteArray> {
        const auto entry = iconEntries.constFind(id);
        if (failed || entry == iconEntries.cend())
            return std::nullopt;
        auto icon = icons.constFind(id);
        if (icon == icons.cend()) {
            auto logo = readLogo(zip, *entry);
            if (auto *refused = std::get_if<tessera::Failure>(&logo)) {
                failed = failure(*refused, ZipLimits::collection(), archiveSize);
                return std::nullopt;
            }
            auto &bytes = std::get<std::optional<QByteArray>>(logo);
            icon = icons.insert(id, Icon{bytes, !bytes});
            if (!carryOn(progress, ++done, total))
                failed = stoppedFailure();
        }
        droppedLogos += int(icon->dropped);
        return icon->bytes;
    });
    if (failed)
        return *failed;
    if (auto *refused = std::get_if<tessera::Failure>(&read))
        return Refusal{*refused};
    auto &cards = std::get<CatimaImport::Cards>(read);
    cards.counts.pictures += pictures;
    cards.counts.droppedLogos += droppedLogos;
    // Icons that no card names are never read; the end is told all the same.
    if (done < total && !carryOn(progress, total, total))
        return stoppedFailure();
    return Contents{std::move(cards.cards), cards.counts};
}

/// A catima.csv on its own, as Catima also imports it: held to the limit of one entry of an export.
std::variant<Contents, Refusal> readCatimaCsv(const QByteArray &bytes)
{
    const qsizetype limit = ZipLimits::collection().entrySize;
    if (bytes.size() > limit)
        return Refusal{{FailureReason::fileTooLarge, mebibytes(limit)}};
    auto read = CatimaImport::read(bytes);
    if (auto *refused = std::get_if<tessera::Failure>(&read))
        return Refusal{*refused};
    auto &cards = std::get<CatimaImport::Cards>(read);
    return Contents{std::move(cards.cards), cards.counts};
}

} // namespace

std::variant<Contents, Refusal> read(const QByteArray &bytes, const QString &password, const Progress &progress)
{
    if (!ZipReader::looksLikeZip(bytes)) {
        if (CatimaImport::looksLikeCsv(bytes))
            return oneStep(progress, [&] { return readCatimaCsv(bytes); });
        return Refusal{{FailureReason::notImportable, {}}};
    }
    ZipReader::Budget budget(ZipLimits::importedFile());
    auto opened = ZipReader::open(bytes, ZipLimits::collection(), password, &budget);
    if (auto *refused = std::get_if<tessera::Failure>(&opened))
        return failure(*refused, ZipLimits::collection(), bytes.size());
    ZipReader &zip = *std::get<std::unique_ptr<ZipReader>>(opened);

    if (zip.contains(passJson))
        return oneStep(progress, [&] { return readPass(bytes, budget); });
    if (zip.contains(catimaCsv))
        return readCatima(zip, bytes.size(), progress);
    const QStringList names = zip.names();
    if (std::any_of(names.begin(), names.end(), isBundledPass))
        return readBundle(zip, budget, bytes.size(), progress);
    return Refusal{{FailureReason::nothingToImport, {}}};
}

std::variant<Contents, Refusal> readFile(const QString &path, const QString &password, const Progress &progress)
{
    QFile file(path);
    if (!file.exists())
        return Refusal{{FailureReason::fileMissing, {}}};
    // A folder, a FIFO or a device is refused before it is opened: a FIFO would block forever.
    if (const std::optional<QString> refused = notRegularFileReason(path))
        return Refusal{{FailureReason::notRegularFile, *refused}};
    // Opened without waiting and looked at again through the descriptor: the name may have been
    // given to a FIFO since.
    if (const std::optional<RegularFileRefusal> refused = openRegularFile(file)) {
        if (refused->notRegular)
            return Refusal{{FailureReason::notRegularFile, refused->reason}};
        return Refusal{{FailureReason::fileNotOpened, {}}};
    }
    const qsizetype limit = ZipLimits::collection().archiveSize;
    if (file.size() > limit)
        return Refusal{{FailureReason::fileTooLarge, mebibytes(limit)}};
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return Refusal{{FailureReason::fileNotRead, {}}};
    return read(bytes, password, progress);
}

} // namespace ImportFile

} // namespace tessera

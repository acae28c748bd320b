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

QString quotedEntry(const tessera::Failure &failure)
{
    return QStringLiteral("„%1”").arg(ZipReader::entryName(failure));
}

/// The Romanian words for what the reader refused, naming the limits it was opened with and the
/// budget of the file.
QString archiveText(const tessera::Failure &failure, const ZipLimits &limits, const ZipReader::Budget &budget,
                    qsizetype archiveSize)
{
    using R = FailureReason;
    switch (failure.reason) {
    case R::archiveTooLarge:
        return QStringLiteral("fișierul depășește %1 MiB").arg(mebibytes(limits.archiveSize));
    case R::truncatedArchive:
        // Shorter than the end record alone, or with the directory at its end missing.
        return archiveSize < 22
            ? QStringLiteral("arhiva ZIP este trunchiată")
            : QStringLiteral("arhiva ZIP este trunchiată sau deteriorată: cuprinsul de la sfârșitul ei lipsește");
    case R::damagedArchive:
        return QStringLiteral("arhiva ZIP este deteriorată: cuprinsul ei nu se potrivește cu fișierele din ea");
    case R::tooManyEntries:
        return QStringLiteral("arhiva are mai mult de %1 de fișiere").arg(limits.entries);
    case R::unsafeName:
        return QStringLiteral("un nume din arhivă are o cale nepermisă sau este gol: ") + quotedEntry(failure);
    case R::duplicateName: {
        const QString text = QStringLiteral("un nume apare de două ori în arhivă");
        return ZipReader::entryName(failure).isEmpty() ? text : text + QStringLiteral(": ") + quotedEntry(failure);
    }
    case R::unsupportedEntry:
        return QStringLiteral("un fișier din arhivă este comprimat sau criptat cu o metodă necunoscută: ")
            + quotedEntry(failure);
    case R::entryTooLarge:
        return QStringLiteral("un fișier din arhivă depășește %1 MiB: ").arg(mebibytes(limits.entrySize))
            + quotedEntry(failure);
    case R::contentTooLarge:
        return QStringLiteral("conținutul arhivei depășește %1 MiB").arg(mebibytes(limits.contentSize));
    case R::budgetExhausted:
        return QStringLiteral("dezarhivat, fișierul depășește %1 MiB, cât poate avea un fișier importat")
            .arg(mebibytes(budget.limit()));
    case R::sizeMismatch:
        return QStringLiteral("un fișier din arhivă are altă mărime decât cea declarată: ") + quotedEntry(failure);
    case R::corruptEntry:
        return QStringLiteral("un fișier din arhivă este deteriorat: ") + quotedEntry(failure);
    case R::noSuchEntry:
        return QStringLiteral("lipsește ") + quotedEntry(failure);
    case R::passwordNeeded:
        return QStringLiteral("arhiva este criptată și se deschide doar cu parola ei");
    case R::wrongPassword:
        return QStringLiteral("parola nu este bună");
    case R::undecryptable:
        return QStringLiteral("parola nu este bună sau arhiva este deteriorată");
    default:
        return QStringLiteral("nu este o arhivă ZIP");
    }
}

/// A file refused by the archive reader.
Failure failure(const tessera::Failure &refused, const ZipLimits &limits, const ZipReader::Budget &budget,
                qsizetype archiveSize)
{
    qCDebug(lcImporting).noquote() << "archive refused:" << failureCode(refused.reason) << refused.detail;
    const bool password = refused.reason == FailureReason::passwordNeeded
        || refused.reason == FailureReason::wrongPassword || refused.reason == FailureReason::undecryptable;
    return {archiveText(refused, limits, budget, archiveSize), password};
}

Failure stoppedFailure()
{
    return {QStringLiteral("citirea a fost oprită"), false, true};
}

/// Tells `progress`, if any, of a step; false when it asks to stop.
bool carryOn(const Progress &progress, int done, int total)
{
    return !progress || progress(done, total);
}

/// A file of one step: a pass or a catima.csv on its own.
std::variant<Contents, Failure> oneStep(const Progress &progress,
                                        const std::function<std::variant<Contents, Failure>()> &step)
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
std::variant<Contents, Failure> readPass(const QByteArray &bytes, ZipReader::Budget &budget)
{
    constexpr ZipLimits limits = ZipLimits::pass();
    auto opened = ZipReader::open(bytes, limits, {}, &budget);
    if (auto *refused = std::get_if<tessera::Failure>(&opened))
        return Failure{failure(*refused, limits, budget, bytes.size()).reason};
    ZipReader &zip = *std::get<std::unique_ptr<ZipReader>>(opened);
    // A pass is opened without a password: no password makes an encrypted pass readable.
    const auto entryFailure = [&](const tessera::Failure &refused) {
        if (refused.reason == FailureReason::passwordNeeded)
            return Failure{QStringLiteral("pass-ul este criptat, iar pass-urile criptate nu pot fi importate")};
        return Failure{failure(refused, limits, budget, bytes.size()).reason};
    };
    if (!zip.contains(passJson))
        return Failure{QStringLiteral("lipsește pass.json")};
    auto json = zip.read(passJson);
    if (auto *refused = std::get_if<tessera::Failure>(&json))
        return entryFailure(*refused);
    auto mapped = PassToCard::card(std::get<QByteArray>(json));
    if (auto *message = std::get_if<QString>(&mapped))
        return Failure{*message};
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

std::variant<Contents, Failure> readBundle(ZipReader &zip, ZipReader::Budget &budget, qsizetype archiveSize,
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
            return failure(*refused, ZipLimits::collection(), budget, archiveSize);
        auto pass = readPass(std::get<QByteArray>(bytes), budget);
        // The budget is the whole file's, not this pass's.
        if (budget.exhausted())
            return failure({FailureReason::budgetExhausted, {}}, ZipLimits::collection(), budget, archiveSize);
        if (auto *refused = std::get_if<Failure>(&pass))
            return Failure{QStringLiteral("„%1” din pachet: %2").arg(name, refused->reason)};
        auto &read = std::get<Contents>(pass);
        contents.cards.append(std::move(read.cards));
        contents.counts += read.counts;
        if (!carryOn(progress, done + 1, total))
            return stoppedFailure();
    }
    return contents;
}

std::variant<Contents, Failure> readCatima(ZipReader &zip, const ZipReader::Budget &budget, qsizetype archiveSize,
                                           const Progress &progress)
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
        return failure(*refused, ZipLimits::collection(), budget, archiveSize);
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
    std::optional<Failure> failed;
    int droppedLogos = 0;
    auto read = CatimaImport::read(std::get<QByteArray>(csv), [&](const QString &id) -> std::optional<QByteArray> {
        const auto entry = iconEntries.constFind(id);
        if (failed || entry == iconEntries.cend())
            return std::nullopt;
        auto icon = icons.constFind(id);
        if (icon == icons.cend()) {
            auto logo = readLogo(zip, *entry);
            if (auto *refused = std::get_if<tessera::Failure>(&logo)) {
                failed = failure(*refused, ZipLimits::collection(), budget, archiveSize);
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
    if (auto *message = std::get_if<QString>(&read))
        return Failure{*message};
    auto &cards = std::get<CatimaImport::Cards>(read);
    cards.counts.pictures += pictures;
    cards.counts.droppedLogos += droppedLogos;
    // Icons that no card names are never read; the end is told all the same.
    if (done < total && !carryOn(progress, total, total))
        return stoppedFailure();
    return Contents{std::move(cards.cards), cards.counts};
}

/// A catima.csv on its own, as Catima also imports it: held to the limit of one entry of an export.
std::variant<Contents, Failure> readCatimaCsv(const QByteArray &bytes)
{
    const qsizetype limit = ZipLimits::collection().entrySize;
    if (bytes.size() > limit)
        return Failure{QStringLiteral("fișierul depășește %1 MiB").arg(mebibytes(limit))};
    auto read = CatimaImport::read(bytes);
    if (auto *message = std::get_if<QString>(&read))
        return Failure{*message};
    auto &cards = std::get<CatimaImport::Cards>(read);
    return Contents{std::move(cards.cards), cards.counts};
}

} // namespace

qsizetype inflateBudget()
{
    return ZipLimits::collection().contentSize;
}

std::variant<Contents, Failure> read(const QByteArray &bytes, const QString &password, const Progress &progress)
{
    if (!ZipReader::looksLikeZip(bytes)) {
        if (CatimaImport::looksLikeCsv(bytes))
            return oneStep(progress, [&] { return readCatimaCsv(bytes); });
        return Failure{QStringLiteral("nu este un pass, un pachet de pass-uri sau un export Catima")};
    }
    ZipReader::Budget budget(inflateBudget());
    auto opened = ZipReader::open(bytes, ZipLimits::collection(), password, &budget);
    if (auto *refused = std::get_if<tessera::Failure>(&opened))
        return failure(*refused, ZipLimits::collection(), budget, bytes.size());
    ZipReader &zip = *std::get<std::unique_ptr<ZipReader>>(opened);

    if (zip.contains(passJson))
        return oneStep(progress, [&] { return readPass(bytes, budget); });
    if (zip.contains(catimaCsv))
        return readCatima(zip, budget, bytes.size(), progress);
    const QStringList names = zip.names();
    if (std::any_of(names.begin(), names.end(), isBundledPass))
        return readBundle(zip, budget, bytes.size(), progress);
    return Failure{QStringLiteral("arhiva nu are nici pass.json, nici catima.csv, nici pass-uri")};
}

std::variant<Contents, Failure> readFile(const QString &path, const QString &password, const Progress &progress)
{
    QFile file(path);
    if (!file.exists())
        return Failure{QStringLiteral("fișierul nu există")};
    // A folder, a FIFO or a device is refused before it is opened: a FIFO would block forever.
    if (const std::optional<QString> refused = notRegularFileReason(path))
        return Failure{*refused};
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("fișierul nu poate fi deschis")};
    const qsizetype limit = ZipLimits::collection().archiveSize;
    if (file.size() > limit)
        return Failure{QStringLiteral("fișierul depășește %1 MiB").arg(mebibytes(limit))};
    const QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return Failure{QStringLiteral("fișierul nu poate fi citit")};
    return read(bytes, password, progress);
}

} // namespace ImportFile

} // namespace tessera

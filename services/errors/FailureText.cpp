// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"

#include "archive/ZipLimits.h"
#include "archive/ZipReader.h"

#include <QJsonParseError>

namespace tessera {

namespace {

// Returns text rather than a number so that it can fill a placeholder directly. QString::number
// writes plain digits without locale grouping.
QString mebibytes(qsizetype bytes)
{
    return QString::number(ZipLimits::inMebibytes(bytes));
}

/// "<file> nu poate fi scris: <cause>" from a detail of the file, " – " and the system's words; the
/// file is written as `file` says ("%1" or "„%1”").
QString notWritten(const QString &file, const QString &detail)
{
    // The last separator is the one that counts, so a file name may contain " – " itself: "a –
    // b.pkpass – disc plin" splits into "a – b.pkpass" and "disc plin". The cause, in turn, must
    // not contain it.
    const qsizetype dash = detail.lastIndexOf(QStringLiteral(" – "));
    // Without a separator the whole detail is taken as the file's name and the sentence ends
    // without a cause.
    if (dash < 0)
        return QStringLiteral("%1 nu poate fi scris").arg(file.arg(detail));
    // The separator is three characters long, hence dash + 3. The two-argument arg() fills both
    // places in one pass, so a "%2" inside a file name is left as it is.
    return QStringLiteral("%1 nu poate fi scris: %2").arg(file.arg(detail.left(dash)), detail.mid(dash + 3));
}

// Opens the share link sentences that failureMessage builds around a parameter's name.
// describeFailure spells out the same words in its own share link cases, so a change of wording
// has to be made in both places.
QString linkPrefix()
{
    return QStringLiteral("linkul de la Catima nu poate fi citit: ");
}

/// The words for pass.json that is not JSON, from the detail of passJsonSyntax: the code of
/// QJsonParseError, a space, and the byte where the parser stopped.
QString jsonSyntaxMessage(const QString &detail)
{
    // A detail of "1 42" gives code 1, UnterminatedObject, and offset "42", so the result ends in
    // "un obiect nu se închide (la octetul 42)". A code that is not a number becomes 0, and a
    // detail without a space leaves the offset empty.
    const int code = detail.section(u' ', 0, 0).toInt();
    const QString offset = detail.section(u' ', 1, 1);
    QString words;
    switch (QJsonParseError::ParseError(code)) {
    case QJsonParseError::IllegalUTF8String:
        words = QStringLiteral("textul nu este UTF-8 valid");
        break;
    case QJsonParseError::DeepNesting:
        words = QStringLiteral("are prea multe niveluri de obiecte și liste unele în altele");
        break;
    case QJsonParseError::DocumentTooLarge:
        words = QStringLiteral("este prea mare");
        break;
    case QJsonParseError::UnterminatedObject:
        words = QStringLiteral("un obiect nu se închide");
        break;
    case QJsonParseError::UnterminatedArray:
        words = QStringLiteral("o listă nu se închide");
        break;
    case QJsonParseError::UnterminatedString:
        words = QStringLiteral("un text nu se închide");
        break;
    case QJsonParseError::MissingNameSeparator:
        words = QStringLiteral("lipsește „:” după un nume");
        break;
    case QJsonParseError::MissingValueSeparator:
        words = QStringLiteral("lipsește „,” între două valori");
        break;
    case QJsonParseError::IllegalNumber:
    case QJsonParseError::TerminationByNumber:
        words = QStringLiteral("un număr nu este scris corect");
        break;
    case QJsonParseError::IllegalEscapeSequence:
        words = QStringLiteral("o secvență cu „\\” nu este validă");
        break;
    case QJsonParseError::GarbageAtEnd:
        words = QStringLiteral("după obiectul JSON mai urmează text");
        break;
    case QJsonParseError::MissingObject:
        words = QStringLiteral("nu începe cu un obiect JSON");
        break;
    // Takes IllegalValue, and also NoError and numbers outside the enumeration. A detail whose
    // code could not be read as a number therefore still yields a complete sentence.
    default:
        words = QStringLiteral("o valoare nu este scrisă corect");
        break;
    }
    return QStringLiteral("pass.json nu este JSON valid: %1 (la octetul %2)").arg(words, offset);
}

} // namespace

// Gives the sentence for a reason alone, with no access to a detail. The sentences start in lower
// case and have no final stop, because callers join them to other text: failureMessage adds ": "
// and the detail, and CardImport::failureLine puts the file's name in front. Keep that form when
// adding a reason.
QString describeFailure(FailureReason reason)
{
    // The limits come from the fixed wallet set and not from the reader that failed. For this
    // reason importFailureMessage words the size and entry count reasons itself, with the limits
    // it is given.
    constexpr ZipLimits pass = ZipLimits::pass();
    using R = FailureReason;
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new reason that has no words yet.
    switch (reason) {
    // Archives
    case R::archiveTooLarge:
        return QStringLiteral("arhiva depășește %1 MiB").arg(mebibytes(pass.archiveSize));
    case R::notAnArchive:
        return QStringLiteral("nu este o arhivă ZIP lizibilă");
    case R::tooManyEntries:
        return QStringLiteral("arhiva are mai mult de %1 de fișiere").arg(pass.entries);
    case R::unsafeName:
        return QStringLiteral("un nume din arhivă are o cale sau este gol");
    case R::duplicateName:
        return QStringLiteral("un nume apare de două ori în arhivă");
    case R::unsupportedEntry:
        return QStringLiteral("un fișier din arhivă este criptat sau comprimat cu o metodă necunoscută");
    case R::entryTooLarge:
        return QStringLiteral("un fișier din arhivă depășește %1 MiB").arg(mebibytes(pass.entrySize));
    case R::contentTooLarge:
        return QStringLiteral("conținutul arhivei depășește %1 MiB").arg(mebibytes(pass.contentSize));
    case R::sizeMismatch:
        return QStringLiteral("un fișier din arhivă are altă mărime decât cea declarată");
    case R::corruptEntry:
        return QStringLiteral("un fișier din arhivă este deteriorat");
    case R::truncatedArchive:
        return QStringLiteral("arhiva ZIP este trunchiată");
    case R::damagedArchive:
        return QStringLiteral("arhiva ZIP este deteriorată: cuprinsul ei nu se potrivește cu fișierele din ea");
    case R::noSuchEntry:
        return QStringLiteral("lipsește un fișier din arhivă");
    case R::passwordNeeded:
        return QStringLiteral("arhiva este criptată și se deschide doar cu parola ei");
    case R::wrongPassword:
        return QStringLiteral("parola nu este bună");
    case R::undecryptable:
        return QStringLiteral("parola nu este bună sau arhiva este deteriorată");
    // This budget covers everything read from one imported file, so its numbers come from
    // importedFile() and not from the limits used above. The first arg() inserts only digits, so
    // the second one finds just the sentence's own "%2".
    case R::budgetExhausted:
        return QStringLiteral("fișierul cere la dezarhivare mai mult decât poate cere un fișier importat: peste "
                              "%1 MiB citiți și dezarhivați sau peste %2 de fișiere citite")
            .arg(mebibytes(ZipLimits::importedFile().bytes))
            .arg(ZipLimits::importedFile().entries);

    // Passes
    case R::missingFile:
        return QStringLiteral("lipsește un fișier obligatoriu");
    case R::malformedManifest:
        return QStringLiteral("manifest.json nu este un manifest valid");
    case R::unlistedFile:
        return QStringLiteral("un fișier nu este trecut în manifest");
    case R::listedFileMissing:
        return QStringLiteral("manifestul trece un fișier care nu e în arhivă");
    case R::digestMismatch:
        return QStringLiteral("amprenta SHA-1 a unui fișier nu se potrivește cu manifestul");
    case R::malformedSignature:
        return QStringLiteral("semnătura nu este o semnătură CMS detașată");
    case R::signatureMismatch:
        return QStringLiteral("semnătura nu corespunde manifestului");
    case R::missingSigningTime:
        return QStringLiteral("semnătura nu are ora semnării");
    case R::trustUnavailable:
        return QStringLiteral("certificatele de încredere nu pot fi citite");
    case R::untrustedSigner:
        return QStringLiteral("certificatul semnatarului nu este de încredere");
    case R::unknownIssuer:
        return QStringLiteral(
            "emitent necunoscut: pass-ul este semnat de o autoritate în care Tessera nu are încredere");
    case R::malformedPassJson:
        return QStringLiteral("pass.json nu descrie un pass valid");

    // The barcode decoder helper
    case R::unusablePicture:
        return QStringLiteral("imaginea nu poate fi citită");
    case R::decoderMissing:
        return QStringLiteral("programul tessera-decoder lipsește");
    case R::decoderNotStarted:
        return QStringLiteral("programul tessera-decoder nu a putut porni");
    case R::decoderCrashed:
        return QStringLiteral("programul tessera-decoder s-a oprit neașteptat");
    case R::decoderTimedOut:
        return QStringLiteral("programul tessera-decoder a depășit timpul permis");
    case R::decoderGarbled:
        return QStringLiteral("programul tessera-decoder a dat un răspuns de neînțeles");

    // The pass link
    case R::portInUse:
        return QStringLiteral("portul este ocupat");
    case R::addressNotLocal:
        return QStringLiteral("adresa nu este a acestui calculator");
    case R::portNeedsPrivilege:
        return QStringLiteral("portul cere drepturi de administrator");
    // Names only the system error, as the start of a longer line: failureMessage has no special
    // case for this reason, so a detail follows as "eroarea de sistem: " and the detail.
    case R::listenFailed:
        return QStringLiteral("eroarea de sistem");

    // Imports and exports
    case R::textNotUtf8:
        return QStringLiteral("textul nu este UTF-8");
    case R::unclosedQuote:
        return QStringLiteral("un câmp între ghilimele nu se închide");
    case R::catimaVersionMissing:
        return QStringLiteral("catima.csv nu începe cu versiunea formatului");
    // The readable versions are written out both here and in failureMessage, which puts the
    // version found into the sentence. Both texts have to change when another version becomes
    // readable.
    case R::catimaVersionUnknown:
        return QStringLiteral("versiunea exportului Catima nu este cunoscută (se citesc versiunile 1 și 2)");
    case R::cardTableMissing:
        return QStringLiteral("catima.csv nu are tabelul cardurilor");
    case R::cardColumnMissing:
        return QStringLiteral("tabelul cardurilor din catima.csv nu are o coloană necesară");
    case R::passJsonEmpty:
        return QStringLiteral("pass.json este gol");
    case R::passJsonTruncated:
        return QStringLiteral("pass.json este trunchiat: se termină în mijlocul textului JSON");
    // Used when there is no detail. With one, failureMessage hands over to jsonSyntaxMessage,
    // which names the error and its byte.
    case R::passJsonSyntax:
        return QStringLiteral("pass.json nu este JSON valid");
    case R::passJsonNotObject:
        return QStringLiteral("pass.json nu este un obiect JSON");
    case R::passJsonMissing:
        return QStringLiteral("lipsește pass.json");
    case R::encryptedPass:
        return QStringLiteral("pass-ul este criptat, iar pass-urile criptate nu pot fi importate");
    case R::notImportable:
        return QStringLiteral("nu este un pass, un pachet de pass-uri sau un export Catima");
    case R::nothingToImport:
        return QStringLiteral("arhiva nu are nici pass.json, nici catima.csv, nici pass-uri");
    case R::archiveDirectoryMissing:
        return QStringLiteral("arhiva ZIP este trunchiată sau deteriorată: cuprinsul de la sfârșitul ei lipsește");
    case R::fileMissing:
        return QStringLiteral("fișierul nu există");
    case R::notRegularFile:
        return QStringLiteral("nu este un fișier obișnuit");
    case R::fileNotOpened:
        return QStringLiteral("fișierul nu poate fi deschis");
    case R::fileNotRead:
        return QStringLiteral("fișierul nu poate fi citit");
    // No number is given here because the limit that was exceeded arrives in the failure's detail,
    // where failureMessage picks it up.
    case R::fileTooLarge:
        return QStringLiteral("fișierul este prea mare");
    case R::importStopped:
        return QStringLiteral("citirea a fost oprită");
    // These four cases repeat the text of linkPrefix() in full. The three that follow this one are
    // reworded by failureMessage when a parameter is named; this one just gets its detail
    // appended.
    case R::notShareLink:
        return QStringLiteral("linkul de la Catima nu poate fi citit: nu este un link de partajare Catima");
    case R::shareLinkValueMissing:
        return QStringLiteral("linkul de la Catima nu poate fi citit: un parametru nu are valoare");
    case R::shareLinkBadEncoding:
        return QStringLiteral("linkul de la Catima nu poate fi citit: o valoare nu este codificată corect");
    case R::shareLinkFieldMissing:
        return QStringLiteral("linkul de la Catima nu poate fi citit: lipsește un câmp obligatoriu");
    // The three stages of making an archive read the same without a detail. With one,
    // failureMessage puts the detail of exportNotFinished in parentheses after "scrierea", while
    // for the other two it simply follows the sentence.
    case R::exportNotMade:
    case R::exportEntryNotAdded:
    case R::exportNotFinished:
        return QStringLiteral("arhiva nu poate fi făcută");
    case R::exportNotReadBack:
        return QStringLiteral("arhiva nu poate fi citită înapoi din memorie");
    case R::exportNotWritten:
        return QStringLiteral("exportul nu poate fi scris");
    // Shown only when the detail is empty, since failureMessage otherwise returns the detail in
    // place of this sentence.
    case R::outputRefused:
        return QStringLiteral("fișierul nu poate fi scris");

    // The wallet folder
    case R::unsafeSerialNumber:
        return QStringLiteral("numărul de serie nu poate fi nume de fișier");
    case R::walletFolderNotCreated:
        return QStringLiteral("dosarul portofelului nu poate fi creat");
    case R::passNotStored:
        return QStringLiteral("pass-ul nu poate fi scris");
    }
    // Reached only by a value that none of the cases names; the caller then gets an empty text.
    return {};
}

// Works in two steps: reasons whose detail changes the sentence return from the switch, and
// everything else falls through to the plain form, describeFailure() with the detail behind it. A
// new reason needs a case here only if its detail does not read well after a colon.
QString failureMessage(const Failure &failure)
{
    using R = FailureReason;
    const QString &detail = failure.detail;
    // The sentences below are built around the detail, so an empty one skips them; otherwise a
    // text such as "nu are coloana „”" would appear. The general wording of describeFailure takes
    // over.
    if (!detail.isEmpty()) {
        // Reasons whose detail sits inside the sentence rather than after it.
        switch (failure.reason) {
        case R::unclosedQuote:
            return QStringLiteral("un câmp între ghilimele nu se închide (de la caracterul %1)").arg(detail);
        case R::catimaVersionUnknown:
            return QStringLiteral("versiunea %1 a exportului Catima nu este cunoscută (se citesc versiunile 1 și 2)")
                .arg(detail);
        case R::cardColumnMissing:
            return QStringLiteral("tabelul cardurilor din catima.csv nu are coloana „%1”").arg(detail);
        case R::passJsonSyntax:
            return jsonSyntaxMessage(detail);
        // The detail must already be a number of MiB, as no conversion happens here: "20" becomes
        // "fișierul depășește 20 MiB".
        case R::fileTooLarge:
            return QStringLiteral("fișierul depășește %1 MiB").arg(detail);
        case R::shareLinkValueMissing:
            return linkPrefix() + QStringLiteral("„%1” nu are valoare").arg(detail);
        case R::shareLinkBadEncoding:
            return linkPrefix() + QStringLiteral("valoarea lui „%1” nu este codificată corect").arg(detail);
        case R::shareLinkFieldMissing:
            return linkPrefix() + QStringLiteral("lipsește „%1”").arg(detail);
        case R::exportNotFinished:
            return QStringLiteral("arhiva nu poate fi făcută: scrierea (%1)").arg(detail);
        case R::unsafeSerialNumber:
            return QStringLiteral("numărul de serie „%1” nu poate fi nume de fișier").arg(detail);
        case R::walletFolderNotCreated:
            return QStringLiteral("dosarul %1 nu poate fi creat").arg(detail);
        // The detail carries both the path and the system's cause, which notWritten separates.
        // "/w/a.pkpass – disc plin" becomes "/w/a.pkpass nu poate fi scris: disc plin".
        case R::passNotStored:
            return notWritten(QStringLiteral("%1"), detail);
        // Split in the same way as passNotStored, but the file is set in Romanian quotation marks.
        case R::exportNotWritten:
            return notWritten(QStringLiteral("„%1”"), detail);
        case R::notRegularFile:
        case R::outputRefused:
            // The file system's or the output's own sentence.
            return detail;
        default:
            break;
        }
    }
    // The plain form: digestMismatch with the detail "icon.png" gives "amprenta SHA-1 a unui
    // fișier nu se potrivește cu manifestul: icon.png".
    const QString text = describeFailure(failure.reason);
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}

// Archive reasons are worded here, because they need the limits in force and the entry's name
// taken out of the failure. Reasons without a case of their own go to failureMessage, which treats
// the detail as text to show.
QString importFailureMessage(const Failure &failure, const ZipLimits &limits)
{
    using R = FailureReason;
    // A lambda, so that the name is extracted only in the cases that mention an entry.
    const auto entry = [&] { return QStringLiteral("„%1”").arg(ZipReader::entryName(failure)); };
    switch (failure.reason) {
    // Speaks of the file and not of the archive, unlike describeFailure, and takes the size from
    // the caller's limits.
    case R::archiveTooLarge:
        return QStringLiteral("fișierul depășește %1 MiB").arg(mebibytes(limits.archiveSize));
    case R::notAnArchive:
        return QStringLiteral("nu este o arhivă ZIP");
    case R::tooManyEntries:
        return QStringLiteral("arhiva are mai mult de %1 de fișiere").arg(limits.entries);
    // An empty name is one of the two causes told here; the quotation marks then stand empty after
    // the colon and show it.
    case R::unsafeName:
        return QStringLiteral("un nume din arhivă are o cale nepermisă sau este gol: ") + entry();
    // The entry's name may be empty for this reason, so it is checked first; without the check the
    // line would end in a pair of empty quotation marks.
    case R::duplicateName: {
        const QString text = describeFailure(failure.reason);
        return ZipReader::entryName(failure).isEmpty() ? text : text + QStringLiteral(": ") + entry();
    }
    case R::unsupportedEntry:
        return QStringLiteral("un fișier din arhivă este comprimat sau criptat cu o metodă necunoscută: ") + entry();
    case R::entryTooLarge:
        return QStringLiteral("un fișier din arhivă depășește %1 MiB: ").arg(mebibytes(limits.entrySize)) + entry();
    // The limit applies to the contents taken together, so no single entry is named.
    case R::contentTooLarge:
        return QStringLiteral("conținutul arhivei depășește %1 MiB").arg(mebibytes(limits.contentSize));
    // describeFailure is called and not failureMessage, which would append the raw detail; only
    // the entry's name belongs after the colon.
    case R::sizeMismatch:
    case R::corruptEntry:
        return describeFailure(failure.reason) + QStringLiteral(": ") + entry();
    case R::noSuchEntry:
        return QStringLiteral("lipsește ") + entry();
    // These reasons concern the archive or the import as a whole, so any detail is dropped. The
    // text for budgetExhausted already states the import's own limits, and `limits` plays no part
    // in it.
    case R::truncatedArchive:
    case R::damagedArchive:
    case R::passwordNeeded:
    case R::wrongPassword:
    case R::undecryptable:
    case R::budgetExhausted:
        return describeFailure(failure.reason);
    // Going through failureMessage keeps the position of an open quote: the detail "120" gives
    // "catima.csv nu poate fi citit: un câmp între ghilimele nu se închide (de la caracterul
    // 120)".
    case R::textNotUtf8:
    case R::unclosedQuote:
        // The one CSV file an import reads.
        return QStringLiteral("catima.csv nu poate fi citit: ") + failureMessage(failure);
    // Reasons that do not come from the archive reader, such as fileTooLarge or passJsonSyntax,
    // keep the detail handling of failureMessage.
    default:
        return failureMessage(failure);
    }
}

} // namespace tessera

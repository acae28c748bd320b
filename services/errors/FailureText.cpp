// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/errors/FailureText.h"

#include "archive/ZipLimits.h"

namespace tessera {

namespace {

QString mebibytes(qsizetype bytes)
{
    return QString::number(ZipLimits::inMebibytes(bytes));
}

} // namespace

QString describeFailure(FailureReason reason)
{
    constexpr ZipLimits pass = ZipLimits::pass();
    using R = FailureReason;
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
    case R::budgetExhausted:
        return QStringLiteral("dezarhivat, fișierul depășește %1 MiB, cât poate avea un fișier importat")
            .arg(mebibytes(ZipLimits::collection().contentSize));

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
    case R::listenFailed:
        return QStringLiteral("eroarea de sistem");
    }
    return {};
}

QString failureMessage(const Failure &failure)
{
    const QString text = describeFailure(failure.reason);
    return failure.detail.isEmpty() ? text : text + QStringLiteral(": ") + failure.detail;
}

} // namespace tessera

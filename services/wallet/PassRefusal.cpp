// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassRefusal.h"

namespace tessera {

QString describePassRefusal(PassRefusalReason reason)
{
    using R = PassRefusalReason;
    switch (reason) {
    case R::archiveTooLarge:
        return QStringLiteral("arhiva depășește 10 MiB");
    case R::notAnArchive:
        return QStringLiteral("nu este o arhivă ZIP lizibilă");
    case R::tooManyEntries:
        return QStringLiteral("arhiva are mai mult de 64 de fișiere");
    case R::unsafeName:
        return QStringLiteral("un nume din arhivă are o cale sau este gol");
    case R::duplicateName:
        return QStringLiteral("un nume apare de două ori în arhivă");
    case R::unsupportedEntry:
        return QStringLiteral("un fișier din arhivă este criptat sau comprimat cu o metodă necunoscută");
    case R::entryTooLarge:
        return QStringLiteral("un fișier din arhivă depășește 8 MiB");
    case R::contentTooLarge:
        return QStringLiteral("conținutul arhivei depășește 32 MiB");
    case R::sizeMismatch:
        return QStringLiteral("un fișier din arhivă are altă mărime decât cea declarată");
    case R::corruptEntry:
        return QStringLiteral("un fișier din arhivă este deteriorat");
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
    }
    return {};
}

QString passRefusalCode(PassRefusalReason reason)
{
    using R = PassRefusalReason;
    switch (reason) {
    case R::archiveTooLarge:
        return QStringLiteral("archiveTooLarge");
    case R::notAnArchive:
        return QStringLiteral("notAnArchive");
    case R::tooManyEntries:
        return QStringLiteral("tooManyEntries");
    case R::unsafeName:
        return QStringLiteral("unsafeName");
    case R::duplicateName:
        return QStringLiteral("duplicateName");
    case R::unsupportedEntry:
        return QStringLiteral("unsupportedEntry");
    case R::entryTooLarge:
        return QStringLiteral("entryTooLarge");
    case R::contentTooLarge:
        return QStringLiteral("contentTooLarge");
    case R::sizeMismatch:
        return QStringLiteral("sizeMismatch");
    case R::corruptEntry:
        return QStringLiteral("corruptEntry");
    case R::missingFile:
        return QStringLiteral("missingFile");
    case R::malformedManifest:
        return QStringLiteral("malformedManifest");
    case R::unlistedFile:
        return QStringLiteral("unlistedFile");
    case R::listedFileMissing:
        return QStringLiteral("listedFileMissing");
    case R::digestMismatch:
        return QStringLiteral("digestMismatch");
    case R::malformedSignature:
        return QStringLiteral("malformedSignature");
    case R::signatureMismatch:
        return QStringLiteral("signatureMismatch");
    case R::missingSigningTime:
        return QStringLiteral("missingSigningTime");
    case R::trustUnavailable:
        return QStringLiteral("trustUnavailable");
    case R::untrustedSigner:
        return QStringLiteral("untrustedSigner");
    case R::unknownIssuer:
        return QStringLiteral("unknownIssuer");
    case R::malformedPassJson:
        return QStringLiteral("malformedPassJson");
    }
    return {};
}

QString PassRefusal::message() const
{
    const QString text = describePassRefusal(reason);
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}

} // namespace tessera

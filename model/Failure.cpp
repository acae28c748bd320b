// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/Failure.h"

namespace tessera {

QString failureCode(FailureReason reason)
{
    using R = FailureReason;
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
    case R::truncatedArchive:
        return QStringLiteral("truncatedArchive");
    case R::damagedArchive:
        return QStringLiteral("damagedArchive");
    case R::noSuchEntry:
        return QStringLiteral("noSuchEntry");
    case R::passwordNeeded:
        return QStringLiteral("passwordNeeded");
    case R::wrongPassword:
        return QStringLiteral("wrongPassword");
    case R::undecryptable:
        return QStringLiteral("undecryptable");
    case R::budgetExhausted:
        return QStringLiteral("budgetExhausted");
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
    case R::unusablePicture:
        return QStringLiteral("unusablePicture");
    case R::decoderMissing:
        return QStringLiteral("decoderMissing");
    case R::decoderNotStarted:
        return QStringLiteral("decoderNotStarted");
    case R::decoderCrashed:
        return QStringLiteral("decoderCrashed");
    case R::decoderTimedOut:
        return QStringLiteral("decoderTimedOut");
    case R::decoderGarbled:
        return QStringLiteral("decoderGarbled");
    case R::portInUse:
        return QStringLiteral("portInUse");
    case R::addressNotLocal:
        return QStringLiteral("addressNotLocal");
    case R::portNeedsPrivilege:
        return QStringLiteral("portNeedsPrivilege");
    case R::listenFailed:
        return QStringLiteral("listenFailed");
    }
    return {};
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// Why the pass loader refused an archive. Each reason names one check, in the order they run.
enum class PassRefusalReason {
    archiveTooLarge, ///< more than PassArchive::maxArchiveSize bytes
    notAnArchive, ///< not a readable ZIP archive (also a truncated one)
    tooManyEntries, ///< more than PassArchive::maxEntries entries
    unsafeName, ///< an entry name with a directory part, "..", or no name at all
    duplicateName, ///< two entries with the same name
    unsupportedEntry, ///< an encrypted entry or one compressed other than stored or deflate
    entryTooLarge, ///< an entry declares more than PassArchive::maxEntrySize bytes
    contentTooLarge, ///< all entries together declare more than PassArchive::maxContentSize
    sizeMismatch, ///< an entry inflates to another size than it declares
    corruptEntry, ///< an entry cannot be read back (bad deflate data, CRC mismatch)
    missingFile, ///< pass.json, manifest.json or signature is absent
    malformedManifest, ///< not an object of lower-case SHA-1 texts, or it lists itself or the signature
    unlistedFile, ///< a file of the archive is not in the manifest
    listedFileMissing, ///< the manifest lists a file the archive lacks
    digestMismatch, ///< a file's SHA-1 differs from its manifest entry
    malformedSignature, ///< the signature is not a detached CMS SignedData in DER
    signatureMismatch, ///< the signature does not verify over the manifest bytes
    missingSigningTime, ///< a signer carries no signing time
    trustUnavailable, ///< the configured trusted certificates cannot be read
    untrustedSigner, ///< the signer's chain does not lead to a trusted certificate
    unknownIssuer, ///< the signer's chain ends at an issuer that is not among the trusted certificates
    malformedPassJson, ///< pass.json is not a well-formed pass description
};

/// A refusal of the pass loader: the reason and a precise detail (a file name, a library message).
struct PassRefusal
{
    PassRefusalReason reason;
    QString detail;

    /// Returns the Romanian text of the reason followed by the detail, for the command line.
    [[nodiscard]] QString message() const;
};

/// Returns the Romanian text of a refusal reason, for example "amprenta SHA-1 a unui fișier nu se
/// potrivește cu manifestul".
[[nodiscard]] QString describePassRefusal(PassRefusalReason reason);

/// Returns the reason's code name, for example "digestMismatch" (stable; used by scripts and tests).
[[nodiscard]] QString passRefusalCode(PassRefusalReason reason);

} // namespace tessera

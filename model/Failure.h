// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <variant>

namespace tessera {

/// Why a synchronous operation failed. One reason names one check; the Romanian words for each are
/// made at the edges (failureMessage() in services/errors), never here.
enum class FailureReason {
    // Archives (ZIP): the checks of the archive reader, in the order they run.
    archiveTooLarge, ///< more bytes than the reader's limit
    notAnArchive, ///< not a readable ZIP archive (also a truncated one)
    tooManyEntries, ///< more entries than the limit
    unsafeName, ///< an entry name with a directory part, "..", or no name at all
    duplicateName, ///< two entries with the same name
    unsupportedEntry, ///< an encrypted entry or one compressed other than stored or deflate
    entryTooLarge, ///< an entry declares more than the per-entry limit
    contentTooLarge, ///< all entries together declare or read more than the limit
    sizeMismatch, ///< an entry inflates to another size than it declares
    corruptEntry, ///< an entry cannot be read back (bad deflate data, CRC mismatch)
    truncatedArchive, ///< a ZIP cut short: too short for its end record, or its directory is missing
    damagedArchive, ///< the ZIP's directory does not match the entries it holds
    noSuchEntry, ///< the archive has no entry of the name asked for
    passwordNeeded, ///< an encrypted entry and no password
    wrongPassword, ///< the password does not open an encrypted entry
    undecryptable, ///< an encrypted entry does not decrypt: a wrong password or damaged data
    budgetExhausted, ///< reading the entry would pass the bytes that readers share for one file

    // Passes: the wallet loader's checks after the archive's.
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

    // The barcode decoder helper: why a scan gave no result.
    unusablePicture, ///< the picture is empty or cannot be turned to grey
    decoderMissing, ///< no tessera-decoder program was found
    decoderNotStarted, ///< the helper could not be started
    decoderCrashed, ///< the helper died on a signal (detail: its number) or wrote too much
    decoderTimedOut, ///< the helper was still running at its time limit and was killed
    decoderGarbled, ///< the helper's answer is incomplete or malformed, or it exited with an error

    // The pass link: why its server cannot listen.
    portInUse, ///< another socket is bound to the address and port
    addressNotLocal, ///< the address is not one of this computer's
    portNeedsPrivilege, ///< the port is below the unprivileged range
    listenFailed, ///< any other refusal of the system (detail: its error number)

    // Imports and exports: reading a pass, a bundle, a Catima export or share link; writing an export.
    textNotUtf8, ///< a CSV text is not UTF-8
    unclosedQuote, ///< a quoted CSV field is never closed (detail: the character where it opens, from 1)
    catimaVersionMissing, ///< a catima.csv of version 2 does not begin with its version line
    catimaVersionUnknown, ///< a catima.csv of a version other than 1 and 2 (detail: the version)
    cardTableMissing, ///< a catima.csv without a table of cards
    cardColumnMissing, ///< the table of cards lacks a column it needs (detail: the column's name)
    passJsonEmpty, ///< pass.json is empty or only white space
    passJsonTruncated, ///< pass.json ends in the middle of its JSON text
    passJsonSyntax, ///< pass.json is not JSON (detail: QJsonParseError's code, a space, the byte offset)
    passJsonNotObject, ///< pass.json is JSON but not an object
    passJsonMissing, ///< a pass without pass.json
    encryptedPass, ///< a pass whose files are encrypted
    notImportable, ///< a file that is neither a pass, a bundle of passes nor a Catima export
    nothingToImport, ///< an archive with neither pass.json, catima.csv nor passes
    archiveDirectoryMissing, ///< a ZIP long enough for its end record whose directory is missing
    fileMissing, ///< the file does not exist
    notRegularFile, ///< a folder, a FIFO or a device (detail: the file system's own words for it)
    fileNotOpened, ///< the file cannot be opened
    fileNotRead, ///< the file cannot be read
    fileTooLarge, ///< a file over a limit (detail: the limit in MiB)
    importStopped, ///< the progress function asked to stop
    notShareLink, ///< not a Catima share link
    shareLinkValueMissing, ///< a parameter of a share link without a value (detail: the parameter)
    shareLinkBadEncoding, ///< a value of a share link that is not form-encoded (detail: its name)
    shareLinkFieldMissing, ///< a share link without store, note or cardid (detail: the missing one)
    exportNotMade, ///< libzip cannot begin the archive (detail: libzip's message)
    exportEntryNotAdded, ///< libzip cannot add an entry (detail: its name, then libzip's message in parentheses)
    exportNotFinished, ///< libzip cannot finish the archive (detail: libzip's message)
    exportNotReadBack, ///< the archive made in memory cannot be read back
    exportNotWritten, ///< the export file cannot be replaced (detail: its path, " – ", OutputTarget::describeError())
    outputRefused, ///< the output must not or could not be written (detail: OutputTarget's own sentence)

    // Storing a pass in the wallet folder.
    unsafeSerialNumber, ///< a pass's serial number cannot name its file in the wallet (detail: the number)
    walletFolderNotCreated, ///< the wallet folder cannot be made (detail: its path)
    passNotStored, ///< a pass's file cannot be written (detail: its path, " – ", the system's words)
};

/// A failure of synchronous code: the reason and a precise detail (a file name, a limit, a library's
/// or the system's own message), which may be empty.
struct Failure
{
    FailureReason reason;
    QString detail;
};

/// The value of an operation that may fail: `T`, or the Failure that stopped it.
template <typename T> using Result = std::variant<T, Failure>;

/// Returns the reason's code name, for example "digestMismatch" (stable: scripts and tests use it).
[[nodiscard]] QString failureCode(FailureReason reason);

} // namespace tessera

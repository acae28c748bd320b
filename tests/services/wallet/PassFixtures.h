// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QString>

#include <memory>
#include <utility>

namespace tessera {

/// A certificate authority and one signing certificate under it, made with OpenSSL at run time.
/// The signing certificate is for code signing only (not S/MIME), as development pass
/// certificates are.
class TestSigner
{
public:
    /// Makes a fresh CA named `caName` (EC P-256) and a signer it certifies.
    explicit TestSigner(const QString &caName);
    ~TestSigner();
    TestSigner(TestSigner &&) noexcept;
    TestSigner &operator=(TestSigner &&) noexcept;

    /// The CA certificate in PEM.
    [[nodiscard]] QByteArray caPem() const;

    /// Returns a detached CMS signature (DER) over `content`, with the signer's certificate inside.
    /// Without `signingTime`, no signed attributes at all are added (so no signing time either).
    /// With `detached` false, the content is embedded in the signature.
    [[nodiscard]] QByteArray sign(const QByteArray &content, bool signingTime = true, bool detached = true) const;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};

/// An archive entry: file name and bytes. A list keeps order and allows any name.
using ArchiveEntry = std::pair<QString, QByteArray>;

namespace PassFixtures {

/// A PNG of `width` x `height` pixels all in `colour`.
[[nodiscard]] QByteArray smallPng(QRgb colour, int width, int height);

/// A store card's pass.json as the project writes it, for the given serial number.
[[nodiscard]] QJsonObject passJson(const QString &serialNumber
                                   = QStringLiteral("5E1A7C2B-0D4F-4C3A-9B8E-1F2A3B4C5D6E"));

/// pass.json bytes, a small PNG as icon.png and icon@2x.png, and strip.png.
[[nodiscard]] QList<ArchiveEntry> contentFiles(const QJsonObject &pass = passJson());

/// The manifest.json of `files`: name -> lower-case SHA-1 hex, compact JSON.
[[nodiscard]] QByteArray manifestOf(const QList<ArchiveEntry> &files);

/// `content` followed by its manifest.json and the signer's signature over that manifest.
[[nodiscard]] QList<ArchiveEntry> signedFiles(const QList<ArchiveEntry> &content, const TestSigner &signer);

/// A ZIP archive of `entries` (deflate), written in memory with libzip. A name ending in "/" gives a
/// directory entry. With `aesPassword` (none by default) every file entry is encrypted with WinZip
/// AES-256 under it.
[[nodiscard]] QByteArray zipArchive(const QList<ArchiveEntry> &entries, const QString &aesPassword = {});

/// A complete good pass archive signed by `signer`.
/// Writes the signer's CA certificate to "ca.pem" in `directory` and returns the file's path, or an
/// empty text when it cannot be written.
[[nodiscard]] QString writeCaFile(const TestSigner &signer, const QString &directory);

[[nodiscard]] QByteArray goodPass(const TestSigner &signer, const QJsonObject &pass = passJson());

/// Rewrites the uncompressed size that `archive` declares for entry `name`, in its local header
/// and its central directory header alike, leaving the data as it is.
[[nodiscard]] QByteArray withDeclaredSize(QByteArray archive, const QString &name, quint32 size);

/// Renames entry `from` to `to` (same length in UTF-8) in both headers.
[[nodiscard]] QByteArray withRenamedEntry(QByteArray archive, const QString &from, const QString &to);

/// Returns the offset of entry `name`'s data in `archive`, or -1.
[[nodiscard]] qsizetype entryDataOffset(const QByteArray &archive, const QString &name);

} // namespace PassFixtures

} // namespace tessera

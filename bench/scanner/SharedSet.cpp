// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/scanner/SharedSet.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace tessera {

using namespace Qt::StringLiterals;

// Finds the picture sets on disk and turns their expected.jsonl lists into SharedPicture records
// for the accuracy report. sharedSetPresentOrExplain checks for the shared list first,
// loadPictureSet then parses a folder's list, and readFile later fetches the bytes of a single
// picture. The group returned here names the table row a picture is counted under, with photos
// kept apart from the other pictures of their symbology.
QString SharedPicture::group() const
{
    if (!hasCode())
        return u"no code"_s;
    return isPhoto() ? u"photo "_s + symbology : symbology;
}

QString sharedBarcodesFolder()
{
    // The environment variable wins over the folder compiled in through the macro of the same
    // name.
    const QString root = qEnvironmentVariable("TESSERA_SHARED_DIR", QStringLiteral(TESSERA_SHARED_DIR));
    return QDir(root).filePath(u"barcodes"_s);
}

bool sharedSetPresentOrExplain()
{
    const QString list = QDir(sharedBarcodesFolder()).filePath(u"expected.jsonl"_s);
    if (QFile::exists(list))
        return true;
    std::fprintf(
        stderr,
        "The shared barcode pictures are not here: %s is missing.\n"
        "Put the shared folder (with barcodes/expected.jsonl) beside the checkout as ../shared,\n"
        "or point TESSERA_SHARED_DIR at it (in the environment, or -DTESSERA_SHARED_DIR=... when configuring).\n",
        qPrintable(QDir::toNativeSeparators(list)));
    return false;
}

// Reads one JSON object per line and keeps their order. Blank or malformed lines parse to an empty
// object and are skipped; a list that cannot be opened gives an empty vector.
std::vector<SharedPicture> loadPictureSet(const QString &folderPath)
{
    const QDir folder(folderPath);
    QFile list(folder.filePath(u"expected.jsonl"_s));
    std::vector<SharedPicture> pictures;
    if (!list.open(QIODevice::ReadOnly))
        return pictures;
    while (!list.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(list.readLine()).object();
        if (entry.isEmpty())
            continue;
        SharedPicture picture;
        picture.file = entry.value(u"file"_s).toString();
        picture.path = folder.filePath(picture.file);
        picture.symbology = entry.value(u"format"_s).toString();
        picture.cardFormat = BarcodeFormats::fromRawValue(entry.value(u"cardFormat"_s).toString());
        // Only an explicit null leaves the text at its default, because Qt does not treat a
        // missing key as null.
        if (!entry.value(u"text"_s).isNull())
            picture.text = entry.value(u"text"_s).toString();
        picture.photo = picture.file.startsWith(u"photos/");
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tessera

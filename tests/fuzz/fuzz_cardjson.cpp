// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes the cards.json readers: the fast reader against the general one (they must agree on every
// input), the encode/decode round trip of whatever decodes, and the store's load of the same bytes.
#include "model/CardJson.h"
#include "model/CardStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace tessera;

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &input)
{
    std::fprintf(stderr, "fuzz_cardjson: %s for %lld input bytes\n", what, static_cast<long long>(input.size()));
    std::abort();
}

QTemporaryDir *storeFolder()
{
    static QTemporaryDir folder;
    return &folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    const auto fast = CardJson::decodeList(input);
    const auto general = CardJson::decodeListGeneral(input);
    if (fast.has_value() != general.has_value())
        fail(fast ? "only the fast reader accepts" : "only the general reader accepts", input);
    if (fast && *fast != *general)
        fail("the two readers decode different cards", input);

    if (fast) {
        // What decodes encodes (finite createdAt comes from JSON numbers) and reads back the same,
        // through both writers.
        const auto encoded = CardJson::encodeList(*fast);
        const auto encodedGeneral = CardJson::encodeListGeneral(*fast);
        if (!encoded || !encodedGeneral)
            fail("a decoded list does not encode", input);
        if (CardJson::decodeList(*encoded) != fast || CardJson::decodeListGeneral(*encoded) != fast
            || CardJson::decodeList(*encodedGeneral) != fast)
            fail("round trip changes the list", input);
        // The writer is canonical: a second round gives the same bytes.
        if (CardJson::encodeList(*CardJson::decodeList(*encoded)) != encoded)
            fail("encoding is not stable", input);
    }

    // The store's loader sees the same bytes in cards.json: the decoded list, or empty.
    const QString folder = storeFolder()->path();
    QFile file(QDir(folder).filePath(QStringLiteral("cards.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        fail("cannot write the store file", input);
    file.close();
    const CardStore store(folder);
    if (store.cards() != fast.value_or(QList<CardStyle>()))
        fail("the store loads another list", input);
    if (store.loadedUnreadableFile() == fast.has_value())
        fail("the store misjudges whether the file is readable", input);
    return 0;
}

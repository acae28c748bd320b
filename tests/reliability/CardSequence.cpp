// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/reliability/CardSequence.h"

#include <QRandomGenerator>

namespace tessera {

namespace CardSequence {

CardStyle cardAt(quint32 seed, int k)
{
    const int slot = (k - 1) % slotCount;
    QRandomGenerator random(seed ^ (quint32(k) * 2654435761u));
    CardStyle card(Qt::Uninitialized);
    card.id = QUuid(quint32(seed), quint16(slot), 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0);
    card.title = QStringLiteral("Card %1").arg(k);
    card.organizationName = QStringLiteral("Magazinul „%1” / Șapte").arg(slot);
    card.barcodeValue = QString::number(random.generate64());
    card.barcodeFormat = BarcodeFormat(k % 4);
    card.backgroundColorHex = QStringLiteral("#%1").arg(random.bounded(0x1000000), 6, 16, QLatin1Char('0'));
    card.backgroundColorHex2 = QStringLiteral("#202020");
    card.useGradient = k % 2 == 0;
    card.foregroundColorHex = QStringLiteral("#FFFFFF");
    card.labelColorHex = QStringLiteral("#B0B0B5");
    if (k % 5 != 0) {
        QByteArray logo(4 * (500 + int(random.bounded(15000))), Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(logo.data()), logo.size() / 4);
        card.logoImageData = logo;
    }
    card.createdAt = 700000000.0 + k + 0.125;
    return card;
}

QList<CardStyle> listAfter(quint32 seed, int k)
{
    // Slot s holds the latest change c <= k with (c - 1) % slotCount == s; only those need making.
    QList<CardStyle> cards;
    for (int slot = 0; slot < std::min(k, slotCount); ++slot)
        cards.append(cardAt(seed, slot + 1 + (k - slot - 1) / slotCount * slotCount));
    return cards;
}

int changeOf(const QList<CardStyle> &cards)
{
    int change = 0;
    for (const CardStyle &card : cards) {
        bool ok = false;
        const int k = card.title.startsWith(QStringLiteral("Card ")) ? card.title.mid(5).toInt(&ok) : 0;
        if (!ok || k < 1)
            return -1;
        change = std::max(change, k);
    }
    return change;
}

} // namespace CardSequence

} // namespace tessera

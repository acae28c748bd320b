// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QList>

namespace tessera {

/// The deterministic run of changes that the crash test's writer saves: change k (k = 1, 2, ...)
/// upserts cardAt(seed, k), so the list saved after change k can be recomputed by the test.
namespace CardSequence {

/// The number of distinct cards; from then on changes replace cards in place.
inline constexpr int slotCount = 24;

/// The card stored by change `k` (k >= 1): slot (k - 1) % slotCount, titled with `k` so that a list
/// tells which change it is from, with a logo of a few to tens of kilobytes.
[[nodiscard]] CardStyle cardAt(quint32 seed, int k);

/// The list after changes 1...k (k = 0 gives the empty list).
[[nodiscard]] QList<CardStyle> listAfter(quint32 seed, int k);

/// The change a saved list is from: the highest k in its titles; 0 for the empty list, -1 when a
/// title is not one that cardAt() writes.
[[nodiscard]] int changeOf(const QList<CardStyle> &cards);

} // namespace CardSequence

} // namespace tessera

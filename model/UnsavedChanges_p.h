// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStyle.h"

#include <QList>

namespace tessera {

/// Carries the changes of a list that were not saved yet over to a newer version of cards.json,
/// card by card: `base` is the version they were made on, `ours` the list with them, `theirs` the
/// version now on disk.
/// - a card that ours changed or added (by id) is ours, also when theirs deleted it;
/// - a card that ours deleted is gone, unless theirs changed it meanwhile (then theirs is kept);
/// - every other card is theirs, in theirs' order; a card only ours has follows the card it
///   followed in ours.
[[nodiscard]] QList<CardStyle> withUnsavedChanges(const QList<CardStyle> &base, const QList<CardStyle> &ours,
                                                  const QList<CardStyle> &theirs);

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

namespace tessera {

/// Prints, for the shared picture set and then for each folder of `extraSets` (a folder holding an
/// expected.jsonl in the shared set's form, such as a generator draws), the exactly right reads per
/// symbology, the false reads on the pictures without a code, the wrong reads on those with one, and
/// the median and 95th-percentile time per picture, for our scanner, ZXing's defaults and zbarimg side
/// by side. With `upscaled`, every picture that is not already a photo is first scaled smoothly to
/// about 12 megapixels. Returns the process exit code (1 when a set is missing or empty).
int printAccuracyReport(bool upscaled, const QStringList &extraSets = {});

} // namespace tessera

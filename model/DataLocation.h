// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// Returns the folder that holds cards.json and the wallet folder: the value of TESSERA_DATA_DIR when
/// it is set and not empty, else the per-user application data location. The folder may not exist yet.
[[nodiscard]] QString dataDirectory();

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace tessera {

/// Picks how Qt Quick draws the windows of this process; call before the first window is made.
/// On a machine with no GPU device (no /dev/dri render node and no NVIDIA device), OpenGL would be
/// emulated on the CPU, which starts and draws slower than Qt Quick's own software renderer: the
/// software renderer is chosen there. Anything else keeps Qt's default. Does nothing when the user
/// chose a renderer through QT_QUICK_BACKEND, QSG_RHI_BACKEND or TESSERA_RENDERER ("gpu" keeps Qt's
/// default, "software" forces the software renderer). Returns true when it chose the software
/// renderer.
bool chooseSceneGraphRenderer();

} // namespace tessera

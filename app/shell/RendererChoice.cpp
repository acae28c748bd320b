// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/RendererChoice.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <filesystem>
#include <system_error>

namespace tessera {

namespace {

// A GPU that OpenGL or Vulkan can reach: a DRM render node, or the proprietary NVIDIA driver's
// device, which some set-ups have without DRM nodes.
bool hasGpuDevice()
{
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error);
}

} // namespace

bool chooseSceneGraphRenderer()
{
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    const QByteArray asked = qgetenv("TESSERA_RENDERER");
    if (asked == "gpu")
        return false;
    if (asked != "software" && hasGpuDevice())
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

} // namespace tessera

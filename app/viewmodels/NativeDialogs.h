// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// Whether the desktop offers its own file chooser: the platform theme's native dialog (GTK on
/// GNOME, Plasma's on KDE) or the XDG desktop portal's (QT_QPA_PLATFORMTHEME=xdgdesktopportal).
/// Where it does not, the screens show Tessera's own FilePicker instead of Qt Quick's built-in
/// dialog, which is cramped at a phone's width. Singleton `NativeDialogs` in QML.
class NativeDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool fileDialog READ hasFileDialog CONSTANT)
    Q_PROPERTY(QString homePath READ homePath CONSTANT)

public:
    explicit NativeDialogs(QObject *parent = nullptr);

    /// True when the platform theme shows file dialogs of the desktop's own; false on a bare X
    /// server, offscreen, or where TESSERA_OWN_FILE_DIALOGS is set to 1.
    [[nodiscard]] static bool hasFileDialog();
    /// The user's home folder, for names typed as "~/…".
    [[nodiscard]] static QString homePath();
};

} // namespace tessera

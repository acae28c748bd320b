// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/NativeDialogs.h"

#include <QDir>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

namespace tessera {

// Answers from one environment switch and Qt's platform theme, keeping no state of its own,
// whether the desktop's file chooser can be used.
NativeDialogs::NativeDialogs(QObject *parent)
    : QObject(parent)
{
}

bool NativeDialogs::hasFileDialog()
{
    if (qEnvironmentVariableIntValue("TESSERA_OWN_FILE_DIALOGS") == 1)
        return false;
    const QPlatformTheme *theme = QGuiApplicationPrivate::platformTheme();
    // A platform may have no theme at all, so the pointer is checked before it is asked.
    return theme && theme->usePlatformNativeDialog(QPlatformTheme::FileDialog);
}

QString NativeDialogs::homePath()
{
    return QDir::homePath();
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/shell/PresentationWindow.h"

#include <QPointer>
#include <QString>

class QQmlEngine;
class QQuickWindow;

namespace tessera {

class AddPassSheetModel;

/// The application's add-pass sheet: AddPassSheet.qml opened as a modal sheet over the window that
/// PresentationWindow::top() finds, above every sheet already open in it.
class QmlAddPassPresenter : public WindowAddPassPresenter
{
public:
    /// Sheets are made with `engine`; "Adaugă" stores passes in the wallet folder of `dataDirectory`.
    QmlAddPassPresenter(QQmlEngine &engine, QString dataDirectory);

    /// Opens the sheet for `pass` over `window`; returns its model (owned by the sheet, which is
    /// deleted once closed), or nullptr when the sheet cannot be made. For the presenter and for
    /// rendering the sheet without an active window (screenshots).
    static AddPassSheetModel *open(QQmlEngine &engine, QQuickWindow &window, const LoadedPass &pass,
                                   const QString &dataDirectory);

protected:
    [[nodiscard]] bool showSheet(QWindow &window, const LoadedPass &pass) override;

private:
    QPointer<QQmlEngine> m_engine;
    QString m_dataDirectory;
};

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Which scene graph renderer the window asks for, from the user's settings.

#include "app/shell/RendererChoice.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>

using namespace tessera;

// Checks that a renderer chosen through an environment variable is respected. Each row sets one
// variable, calls `chooseSceneGraphRenderer()` and compares both its answer and the backend left
// in QQuickWindow. Environment and backend belong to the whole process, so each row clears them
// first.
class TestRendererChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userChoiceHolds_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("software");
        QTest::newRow("Qt's own backend setting") << QByteArray("QT_QUICK_BACKEND") << QByteArray("rhi") << false;
        QTest::newRow("Qt's own graphics API setting")
            << QByteArray("QSG_RHI_BACKEND") << QByteArray("opengl") << false;
        QTest::newRow("GPU asked for") << QByteArray("TESSERA_RENDERER") << QByteArray("gpu") << false;
        QTest::newRow("software asked for") << QByteArray("TESSERA_RENDERER") << QByteArray("software") << true;
    }

    void userChoiceHolds()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, software);
        // All three go, not just the row's own: a variable set in the developer's shell could
        // otherwise decide the result.
        for (const char *name : {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "TESSERA_RENDERER"})
            qunsetenv(name);
        QQuickWindow::setSceneGraphBackend(QString());
        qputenv(variable.constData(), value);

        QCOMPARE(chooseSceneGraphRenderer(), software);
        // When software is not chosen the name has to stay empty, which leaves the backend to Qt
        // and to the user's own Qt variables.
        QCOMPARE(QQuickWindow::sceneGraphBackend(), software ? QStringLiteral("software") : QString());
        qunsetenv(variable.constData());
    }
};

QTEST_GUILESS_MAIN(TestRendererChoice)
#include "tst_rendererchoice.moc"

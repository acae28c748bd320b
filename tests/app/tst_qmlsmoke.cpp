// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/TesseraApp.h"
#include "app/viewmodels/CardStoreSingleton.h"
#include "model/CardStore.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tessera;

// Every QML file of the Tessera module compiles and every screen that can stand alone is created.
class TestQmlSmoke : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyQmlFileLoads_data()
    {
        QTest::addColumn<QString>("file");
        QDirIterator files(u":/qt/qml/Tessera"_qs, {u"*.qml"_qs}, QDir::Files);
        int count = 0;
        while (files.hasNext()) {
            const QString path = files.next();
            QTest::newRow(qPrintable(path.section(u'/', -1))) << path;
            ++count;
        }
        QVERIFY2(count >= 10, "the module's QML files are not in the resources");
    }
    void everyQmlFileLoads()
    {
        QFETCH(QString, file);
        QTemporaryDir data;
        CardStore store(data.path());
        QQmlEngine engine;
        TesseraApp::prepareEngine(engine);
        CardStoreSingleton::provide(engine, store);
        QQmlComponent component(&engine);
        if (file.endsWith(u"/Theme.qml")) {
            // A singleton is reached through its type, never made by a component.
            component.setData("import QtQuick\nimport Tessera\nQtObject { property color c: Theme.accent }", {});
        } else {
            component.loadUrl(QUrl(u"qrc"_qs + file));
        }
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The add-pass sheet needs its pass and a list row its card: both are made in tst_appscreens.
        if (!file.endsWith(u"/AddPassSheet.qml") && !file.endsWith(u"/CardRow.qml")) {
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
        }
    }
};

QTEST_MAIN(TestQmlSmoke)
#include "tst_qmlsmoke.moc"

#include "app/TesseraApp.h"

#include "app/CardStoreSingleton.h"
#include "app/IconProvider_p.h"
#include "app/QmlAddPassPresenter.h"
#include "app/WalletHandOff.h"
#include "model/DataLocation.h"

#include <QFont>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TesseraPlugin)

namespace tessera {

// The Tessera QML module is a static plugin of this library.

TesseraApp::TesseraApp()
    : TesseraApp(tessera::dataDirectory())
{
}

TesseraApp::TesseraApp(const QString &dataDirectory)
    : m_dataDirectory(dataDirectory)
    , m_store(dataDirectory)
{
    CardStoreSingleton::setInstance(&m_store);
    prepareEngine(m_engine);
    m_presenter = std::make_unique<QmlAddPassPresenter>(m_engine, m_dataDirectory);
    WalletService::Options wallet;
    wallet.presenter = m_presenter.get();
    wallet.signing = &m_signing;
    wallet.dataDirectory = m_dataDirectory;
    m_wallet = std::make_unique<WalletHandOff>(std::move(wallet), m_engine);
}

TesseraApp::~TesseraApp()
{
    if (CardStoreSingleton::instance() == &m_store)
        CardStoreSingleton::setInstance(nullptr);
}

void TesseraApp::prepareEngine(QQmlEngine &engine)
{
    // Our own look is drawn on the Basic style, the one that follows every palette and font.
    // (The style is fixed once per process, before the first Controls import.)
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    // Every text of the screens, Controls or not, is set in Inter.
    QFont font = QGuiApplication::font();
    font.setFamily(QStringLiteral("Inter"));
    QGuiApplication::setFont(font);
    engine.addImageProvider(QStringLiteral("icons"), new IconProvider);
}

bool TesseraApp::load()
{
    m_engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tessera/Main.qml")));
    return window() != nullptr;
}

QQuickWindow *TesseraApp::window() const
{
    const QList<QObject *> roots = m_engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
}

} // namespace tessera

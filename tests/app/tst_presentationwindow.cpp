// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/shell/PresentationWindow.h"
#include "services/wallet/LoadedPass.h"
#include "services/wallet/WalletError.h"
#include "services/wallet/WalletService.h"
#include "tests/fixtures/AwaitTask.h"
#include "tests/fixtures/PassFixtures.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <chrono>
#include <memory>

using namespace tessera;

using namespace std::chrono_literals;

namespace {

/// Records the window it was asked to show its sheet over.
class RecordingWindowPresenter : public WindowAddPassPresenter
{
public:
    // Set to false to play a platform that cannot build its sheet; `showSheet` then reports
    // failure and records nothing.
    bool canMakeSheet = true;
    // Not owned. A failed call leaves the old value in place, so a test sets it back to null
    // before it checks that nothing was shown.
    QWindow *shownOver = nullptr;

protected:
    bool showSheet(QWindow &window, const LoadedPass &) override
    {
        if (!canMakeSheet)
            return false;
        shownOver = &window;
        return true;
    }
};

} // namespace

// Checks which window `PresentationWindow::top()` picks for a sheet, then the presenter and the
// wallet hand-off that depend on that choice. `init()` gives each test a fresh, active main
// window, and `openOver()` stacks further windows on it by transient parent. Focus and application
// state are then changed through QWindowSystemInterface, as a platform plugin would do. Those
// reports can wait in a queue, so they are flushed before the result is read.
class TestPresentationWindow : public QObject
{
    Q_OBJECT

private:
    // Made anew in `init()` and destroyed in `cleanup()`, after the windows local to a test are
    // already gone.
    std::unique_ptr<QWindow> m_main;

    // The new window is a top-level one tied to `parent` only as its transient parent; null gives
    // a window outside the chain. The caller has to keep the result, since dropping it destroys
    // the window.
    [[nodiscard]] std::unique_ptr<QWindow> openOver(QWindow *parent) const
    {
        auto window = std::make_unique<QWindow>();
        window->setTransientParent(parent);
        window->resize(200, 120);
        window->show();
        return window;
    }

private Q_SLOTS:
    void init()
    {
        m_main = std::make_unique<QWindow>();
        m_main->resize(400, 300);
        m_main->show();
        m_main->requestActivate();
        // Activation is asynchronous, and without this wait a test could start with no focus
        // window. A failure here skips the test.
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    }

    void cleanup() { m_main.reset(); }

    void theActiveWindowWithoutSheetsIsTheTarget() { QCOMPARE(PresentationWindow::top(), m_main.get()); }

    void followsTheChainOfOpenSheets()
    {
        const auto sheet = openOver(m_main.get());
        const auto sheetOverSheet = openOver(sheet.get());
        const auto closed = openOver(sheetOverSheet.get());
        // The chain is now main, `sheet`, `sheetOverSheet`, `closed`, with the last one hidden.
        // The search has to stop at the last visible window, and `unrelated`, though visible, has
        // no link to the chain.
        closed->hide();
        const auto unrelated = openOver(nullptr);
        // Opening windows can move the focus, so it is brought back to the main window, where the
        // search has to begin.
        m_main->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QCOMPARE(PresentationWindow::top(), sheetOverSheet.get());
    }

    void startsFromTheFocusWindowsTopLevel()
    {
        // A real child inside the main window, not a transient one, so it can have the focus
        // without being top-level. It is on the stack and goes before its parent, which would
        // otherwise try to delete it.
        QWindow child(m_main.get());
        child.show();
        child.requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), &child);
        QCOMPARE(PresentationWindow::top(), m_main.get());
    }

    void noTargetWhenTheApplicationIsNotActive_data()
    {
        QTest::addColumn<bool>("focusLost");
        // A desktop reports the user's switch to another application as the loss of focus; a
        // platform with application states reports the state itself, the focus window staying.
        QTest::newRow("focus-moved-to-another-application") << true;
        QTest::newRow("application-state-inactive") << false;
    }

    void noTargetWhenTheApplicationIsNotActive()
    {
        QFETCH(bool, focusLost);
        // With the application active this sheet would be the target, so the null below comes from
        // the inactive state alone.
        const auto sheet = openOver(m_main.get());
        if (focusLost)
            QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
        else
            QWindowSystemInterface::handleApplicationStateChanged(Qt::ApplicationInactive);
        QWindowSystemInterface::flushWindowSystemEvents();
        QVERIFY(QGuiApplication::applicationState() != Qt::ApplicationActive);
        // One check for both rows: the focus window is gone in the first and still there in the
        // second. The second shows that a focus window alone is not enough for a target.
        QCOMPARE(QGuiApplication::focusWindow() == nullptr, focusLost);
        QCOMPARE(PresentationWindow::top(), nullptr);
    }

    void presenterShowsOverTheTopWindowOrFails()
    {
        const LoadedPass pass;
        RecordingWindowPresenter presenter;
        const auto sheet = openOver(m_main.get());
        QVERIFY(presenter.present(pass));
        QCOMPARE(presenter.shownOver, sheet.get());

        presenter.shownOver = nullptr;
        presenter.canMakeSheet = false;
        QVERIFY(!presenter.present(pass));

        // Sheets can be made again, so the next failure can only come from the missing target
        // window.
        presenter.canMakeSheet = true;
        QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
        QWindowSystemInterface::flushWindowSystemEvents();
        QVERIFY(!presenter.present(pass));
        QCOMPARE(presenter.shownOver, nullptr);
    }

    // The wallet hand-off with this presenter: the top window is looked up after the pass is
    // signed, so a switch to another application meanwhile leaves no sheet.
    void addToWalletShowsOverTheTopScreenOnlyWhileTheApplicationIsActive()
    {
        const TestSigner signer(QStringLiteral("Tessera Test CA"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile ca(dir.filePath(QStringLiteral("ca.pem")));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.write(signer.caPem());
        // Closing writes the buffered certificate to disk; the trust option below gets only the
        // path and reads the file by itself.
        ca.close();
        const QByteArray goodPass = PassFixtures::goodPass(signer);
        const auto buildGiving = [](QByteArray bytes) -> WalletService::PassBuild {
            return [bytes](const CardStyle &) -> QCoro::Task<QByteArray> {
                // The wait makes the task suspend, so the pass arrives later through the event
                // loop, as from a real signing. The captured bytes live in the lambda and not in
                // the coroutine, so the lambda has to outlive the task.
                co_await QCoro::sleepFor(5ms);
                co_return bytes;
            };
        };
        const auto options = [&](WalletService::PassBuild build, AddPassPresenter *presenter) {
            WalletService::Options result;
            result.build = std::move(build);
            result.presenter = presenter;
            result.dataDirectory = dir.filePath(QStringLiteral("data"));
            result.trust = PassTrust::caFile(ca.fileName());
            return result;
        };
        const auto sheetWindow = openOver(m_main.get());
        QWindow &sheet = *sheetWindow;

        RecordingWindowPresenter presenter;
        QVERIFY(!finish(WalletService::addToWallet(CardStyle(), options(buildGiving(goodPass), &presenter))));
        QCOMPARE(presenter.shownOver, &sheet);

        // The user switches to another application while the pass is being signed.
        presenter.shownOver = nullptr;
        const WalletService::PassBuild switchingAway = [goodPass](const CardStyle &) -> QCoro::Task<QByteArray> {
            co_await QCoro::sleepFor(5ms);
            // The focus goes after the wait but before the pass is returned. A window looked up
            // ahead of the signing would still be `sheet`, and the check for null below would
            // fail.
            QWindowSystemInterface::handleWindowActivated(nullptr, Qt::ActiveWindowFocusReason);
            QWindowSystemInterface::flushWindowSystemEvents();
            co_return goodPass;
        };
        const auto failure = finish(WalletService::addToWallet(CardStyle(), options(switchingAway, &presenter)));
        // The same bytes went through a moment ago, so this error reports the missing window and
        // not a bad pass.
        QCOMPARE(errorOf<WalletError>(failure), WalletError(WalletError::Case::invalidPass));
        QCOMPARE(presenter.shownOver, nullptr);
    }
};

QTEST_MAIN(TestPresentationWindow)
#include "tst_presentationwindow.moc"

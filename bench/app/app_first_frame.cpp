// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The app's side of compare-startup.py: the window of `tessera-app` on a data folder, timed to its
// first frame; and the maker of the data folder it is timed on.
//   app_first_frame DIR [--phases]                the window on DIR/cards.json; --phases also
//                                                 prints when each step ended, on stderr
//   app_first_frame --make DIR CARDS LOGO_KB      writes DIR/cards.json: CARDS cards, each with a
//                                                 PNG logo of about LOGO_KB kilobytes (0: none)
//   app_first_frame DIR --scroll FRAMES           after the first frame, scrolls the list down by
//                                                 48 pixels a frame (about 2,900 pixels a second
//                                                 at 60 frames a second) for FRAMES frames and
//                                                 prints how long each frame took: the median, the
//                                                 95th and 99th percentile, the longest, and how
//                                                 many took longer than 16.7 and 33.3 ms
#include "app/shell/TesseraApp.h"
#include "bench/app/FirstFrame.h"
#include "model/CardJson.h"
#include "pass/PngEncoding.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QRandomGenerator>

#include <algorithm>

using namespace tessera;

namespace {

// A logo like a photo's crop: a gradient with a letter, and noise in a band whose height sets how
// large the PNG is.
QByteArray logoOfAbout(qsizetype bytes, int seed)
{
    const int side = 512;
    QRandomGenerator random{quint32(seed)};
    int low = 0;
    int high = side;
    QByteArray best;
    while (low <= high) {
        const int band = (low + high) / 2;
        QImage image(side, side, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, side, side);
        gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 200, 200));
        gradient.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 160, 90));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        for (int y = 0; y < band; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = 0xFF000000u | (random.generate() & 0x3F3F3Fu) | (line[x] & 0xC0C0C0u);
        }
        best = pass::encodePng(image);
        if (best.size() < bytes)
            low = band + 1;
        else
            high = band - 1;
        if (qAbs(best.size() - bytes) < bytes / 20)
            break;
    }
    return best;
}

int makeData(const QString &directory, int count, int logoKilobytes)
{
    QList<CardStyle> cards;
    for (int i = 0; i < count; ++i) {
        CardStyle card;
        card.title = QStringLiteral("Card %1 Librăria Centrală").arg(i + 1);
        card.organizationName = QStringLiteral("Magazin %1").arg(i + 1);
        card.barcodeValue = QString::number(4000000000000LL + i);
        if (logoKilobytes > 0)
            card.logoImageData = logoOfAbout(qsizetype(logoKilobytes) * 1024, i);
        cards.append(card);
    }
    const std::optional<QByteArray> json = CardJson::encodeList(cards);
    QFile file(QDir(directory).filePath(QStringLiteral("cards.json")));
    if (!json || !QDir().mkpath(directory) || !file.open(QIODevice::WriteOnly))
        return 1;
    return file.write(*json) == json->size() ? 0 : 1;
}

// With --phases on stderr: when each step of start-up ended, on the clock of the first frame.
bool printPhases = false;

void printPhase(const char *name)
{
    if (!printPhases)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "%s %lld\n", name, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

QQuickItem *findList(QQuickItem *item)
{
    if (item->inherits("QQuickListView"))
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findList(child))
            return found;
    }
    return nullptr;
}

// Scrolls the list one step after each frame and keeps each frame's duration, from the step that
// asked for it to the frame's swap.
int measureScrolling(QQuickWindow *window, int frames)
{
    QQuickItem *list = findList(window->contentItem());
    if (!list)
        return 1;
    QElapsedTimer clock;
    QList<double> durations;
    const auto step = [&] {
        clock.start();
        list->setProperty("contentY", list->property("contentY").toReal() + 48);
        window->update();
    };
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (clock.isValid())
                durations.append(double(clock.nsecsElapsed()) / 1e6);
            if (durations.size() >= frames) {
                QGuiApplication::quit();
                return;
            }
            QMetaObject::invokeMethod(window, step, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    QGuiApplication::exec();
    if (durations.isEmpty())
        return 1;
    std::sort(durations.begin(), durations.end());
    const auto at
        = [&](double share) { return durations[qMin(durations.size() - 1, qsizetype(share * durations.size()))]; };
    const auto over = [&](double ms) {
        return std::count_if(durations.begin(), durations.end(), [ms](double d) { return d > ms; });
    };
    std::printf("frames %lld  median %.1f ms  p95 %.1f ms  p99 %.1f ms  longest %.1f ms  over 16.7 ms: %lld  over 33.3 "
                "ms: %lld\n",
                static_cast<long long>(durations.size()), at(0.5), at(0.95), at(0.99), durations.last(),
                static_cast<long long>(over(16.7)), static_cast<long long>(over(33.3)));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--make") == 0) {
        QGuiApplication application(argc, argv);
        return makeData(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]));
    }
    printPhases = argc == 3 && qstrcmp(argv[2], "--phases") == 0;
    const int scrollFrames = argc == 4 && qstrcmp(argv[2], "--scroll") == 0 ? atoi(argv[3]) : 0;
    if (argc != 2 && !printPhases && scrollFrames <= 0)
        return 2;
    // As tessera-app does: the file is read while Qt starts up.
    const QString directory = QString::fromLocal8Bit(argv[1]);
    QFuture<CardFileContents> reading = TesseraApp::startReading(directory);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Tessera"));
    printPhase("application");
    TesseraApp app(directory, std::move(reading));
    printPhase("store");
    if (!app.load())
        return 1;
    printPhase("qml");
    if (scrollFrames > 0)
        return measureScrolling(app.window(), scrollFrames);
    exitAtFirstFrame(app.window());
    return QGuiApplication::exec();
}

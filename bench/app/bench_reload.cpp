// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// What the window pays when another process replaces cards.json: 200 cards with a 150 KB logo each
// (a 41 MB file, the start-up benchmark's). The file is read and decoded on a worker thread; the GUI
// thread then takes the new list and the card list works out which rows changed.
#include "app/viewmodels/CardListModel.h"
#include "model/CardJson.h"
#include "model/CardStore.h"
#include "model/DurableFile.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessera;

namespace {

struct Fixture
{
    QTemporaryDir directory;
    QList<CardStyle> cards;
    QByteArray versions[2]; ///< the list, and the list with one card renamed

    Fixture()
    {
        QRandomGenerator random(42);
        for (int i = 0; i < 200; ++i) {
            CardStyle card;
            card.title = QStringLiteral("Card de fidelitate %1 ăîșț").arg(i);
            card.organizationName = QStringLiteral("Magazin/%1").arg(i);
            card.barcodeValue = QString::number(random.generate64());
            QByteArray logo(150 * 1024, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(logo.data()), logo.size() / 4);
            card.logoImageData = logo;
            cards.append(card);
        }
        versions[0] = *CardJson::encodeList(cards);
        QList<CardStyle> renamed = cards;
        renamed[100].title = QStringLiteral("Redenumit în alt proces");
        versions[1] = *CardJson::encodeList(renamed);
        (void)DurableFile::replace(path(), versions[0]);
    }

    [[nodiscard]] QString path() const { return directory.filePath(QStringLiteral("cards.json")); }
};

Fixture &fixture()
{
    static Fixture made;
    return made;
}

void setLabels(benchmark::State &state)
{
    state.counters["MB"] = double(fixture().versions[0].size()) / 1e6;
}

// The worker's part: reading and decoding the new file.
void BM_Reload_ReadOnWorker(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const CardFileContents contents = CardStore::readFile(f.directory.path());
        benchmark::DoNotOptimize(contents.cards.size());
    }
    setLabels(state);
}

// The GUI thread's part: the store takes the list, and the card list (as the window shows it)
// updates the one row that changed.
void BM_Reload_TakeOnGuiThread(benchmark::State &state)
{
    Fixture &f = fixture();
    CardStore store(f.directory.path());
    CardListModel list;
    list.setStore(&store);
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        version = 1 - version;
        (void)DurableFile::replace(f.path(), f.versions[version]);
        CardFileContents contents = CardStore::readFile(f.directory.path());
        state.ResumeTiming();
        store.takeReload(std::move(contents));
        benchmark::DoNotOptimize(list.rowCount());
    }
    setLabels(state);
}

BENCHMARK(BM_Reload_ReadOnWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload_TakeOnGuiThread)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

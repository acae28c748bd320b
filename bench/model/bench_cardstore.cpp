// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Load and save of cards.json at two sizes, beside the physical floor on the same bytes:
// reading the file into memory (load) and a durable replace (save). The read and the store's load
// run with the speed paths and with the plain ones (PlainPaths) side by side; bench/README.md says
// how to read them.
#include "model/CardJson.h"
#include "model/CardStore.h"
#include "model/DurableFile.h"
#include "model/PlainPaths.h"
#include "model/WholeFile_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessera;

namespace {

struct Fixture
{
    QTemporaryDir directory;
    QList<CardStyle> cards;
    QByteArray json;

    Fixture(int cardCount, qsizetype logoBytes)
    {
        QRandomGenerator random(42);
        for (int i = 0; i < cardCount; ++i) {
            CardStyle card;
            card.title = QStringLiteral("Card de fidelitate %1 ăîșț").arg(i);
            card.organizationName = QStringLiteral("Magazin/%1").arg(i);
            card.barcodeValue = QString::number(random.generate64());
            if (logoBytes > 0) {
                QByteArray logo(logoBytes, Qt::Uninitialized);
                random.fillRange(reinterpret_cast<quint32 *>(logo.data()), logo.size() / 4);
                card.logoImageData = logo;
            }
            cards.append(card);
        }
        json = *CardJson::encodeList(cards);
        QFile file(directory.filePath(QStringLiteral("cards.json")));
        file.open(QIODevice::WriteOnly);
        file.write(json);
    }

    [[nodiscard]] QString path() const { return directory.filePath(QStringLiteral("cards.json")); }
};

Fixture &fixture(int which)
{
    static Fixture withLogos(200, 150 * 1024);
    static Fixture plain(2000, 0);
    return which == 0 ? withLogos : plain;
}

void setLabels(benchmark::State &state, const Fixture &f)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * f.json.size());
    state.counters["MB"] = double(f.json.size()) / 1e6;
}

// range(1): 1 forces the plain paths (ordinary memory, no AVX2), 0 takes the speed paths.
void usePaths(benchmark::State &state)
{
    const bool plain = state.range(1) != 0;
    PlainPaths::setForced(plain);
    state.SetLabel(plain ? "plain" : "fast");
}

void BM_LoadFloor_ReadFile(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    usePaths(state);
    // The bytes of the file in memory, read as the store reads them, and nothing else.
    for (auto _ : state) {
        const WholeFile file(f.path());
        benchmark::DoNotOptimize(file.bytes().data());
    }
    PlainPaths::setForced(false);
    setLabels(state, f);
}

void BM_LoadFloor_QFileReadAll(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        QFile file(f.path());
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    setLabels(state, f);
}

// The store's read of cards.json, as the window's start-up makes it on a worker thread.
void BM_Load_ReadFile(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    usePaths(state);
    for (auto _ : state) {
        const CardFileContents contents = CardStore::readFile(f.directory.path());
        benchmark::DoNotOptimize(contents.cards.size());
    }
    PlainPaths::setForced(false);
    setLabels(state, f);
}

void BM_Load_CardStore(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        CardStore store(f.directory.path());
        benchmark::DoNotOptimize(store.cards().size());
    }
    setLabels(state, f);
}

void BM_Load_GeneralDecoder(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        QFile file(f.path());
        file.open(QIODevice::ReadOnly);
        auto cards = CardJson::decodeListGeneral(file.readAll());
        benchmark::DoNotOptimize(cards->size());
    }
    setLabels(state, f);
}

void BM_SaveFloor_DurableReplace(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString target = f.directory.filePath(QStringLiteral("floor.json"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DurableFile::replace(target, f.json));
    setLabels(state, f);
}

void BM_Save_CardStore(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    QTemporaryDir saveDirectory;
    CardStore store(saveDirectory.path());
    for (const CardStyle &card : f.cards)
        store.upsert(card); // fills the store; each of these saves too, outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(store.save());
    setLabels(state, f);
}

void BM_Save_EncodeOnly(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto json = CardJson::encodeList(f.cards);
        benchmark::DoNotOptimize(json->data());
    }
    setLabels(state, f);
}

void BM_Save_GeneralEncoder(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    for (auto _ : state) {
        auto json = CardJson::encodeListGeneral(f.cards);
        benchmark::DoNotOptimize(json->data());
    }
    setLabels(state, f);
}

// Argument 0: 200 cards with a 150 KB logo each; argument 1: 2,000 cards without logos.
// Second argument: 0 the speed paths, 1 the plain ones.
BENCHMARK(BM_LoadFloor_ReadFile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor_QFileReadAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_ReadFile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_CardStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_GeneralDecoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFloor_DurableReplace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_CardStore)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_EncodeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save_GeneralEncoder)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

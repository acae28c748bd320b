// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/wallet/PassArchive.h"
#include "services/wallet/PassPackage.h"
#include "services/wallet/PassSignature.h"
#include "tests/fixtures/PassFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessera;

namespace {

/// One signer, its CA in a file, and a typical pass (icon and strip PNGs) for every benchmark.
struct Setup
{
    // Declared before the others because members are built in this order and the constructor body
    // needs both the signer and the folder.
    TestSigner signer{QStringLiteral("Tessera Bench CA")};
    QTemporaryDir dir;
    PassTrust trust;
    QByteArray pass;

    // Writes the CA to disk first, then makes the trust from that file's path, then has the same
    // signer sign the pass, so pass and trust belong together.
    Setup()
    {
        QFile ca(dir.filePath(QStringLiteral("ca.pem")));
        // Nothing can be measured without the CA file, so a failed open or an empty write ends the
        // whole program.
        if (!ca.open(QIODevice::WriteOnly) || ca.write(signer.caPem()) <= 0)
            std::abort();
        // Closing flushes QFile's buffer, so the PEM is complete on disk before its path is handed
        // on.
        ca.close();
        trust = PassTrust::caFile(ca.fileName());
        pass = PassFixtures::goodPass(signer);
    }
};

Setup &setup()
{
    // Built on the first call and then shared. The benchmarks call setup() ahead of their loops,
    // which keeps key and pass creation out of the timings.
    static Setup instance;
    return instance;
}

void loadGoodPass(benchmark::State &state)
{
    const Setup &s = setup();
    for (auto _ : state) {
        auto result = PassPackage::load(s.pass, s.trust);
        if (!std::holds_alternative<LoadedPass>(result))
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(result);
    }
    // Counts the packed size of the pass, as readArchiveOnly does, so the two rates can be
    // compared.
    state.SetBytesProcessed(state.iterations() * s.pass.size());
}
BENCHMARK(loadGoodPass)->Unit(benchmark::kMicrosecond);

void readArchiveOnly(benchmark::State &state)
{
    const Setup &s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(PassArchive::read(s.pass));
    state.SetBytesProcessed(state.iterations() * s.pass.size());
}
BENCHMARK(readArchiveOnly)->Unit(benchmark::kMicrosecond);

void checkSignatureOnly(benchmark::State &state)
{
    const Setup &s = setup();
    // Unpacked once, outside the loop, so that only the signature check is timed. std::get throws
    // if reading gave anything but the file map.
    const auto files = std::get<QMap<QString, QByteArray>>(PassArchive::read(s.pass));
    const QByteArray manifest = files.value(QStringLiteral("manifest.json"));
    const QByteArray signature = files.value(QStringLiteral("signature"));
    for (auto _ : state)
        benchmark::DoNotOptimize(PassSignature::check(manifest, signature, s.trust));
}
BENCHMARK(checkSignatureOnly)->Unit(benchmark::kMicrosecond);

/// A 20 MiB entry that declares 1000 bytes: refused after inflating about 1 KiB.
void refuseZipBomb(benchmark::State &state)
{
    const Setup &s = setup();
    auto files = PassFixtures::signedFiles(PassFixtures::contentFiles(), s.signer);
    // Added after signing, so the signature was made without this entry. 20 << 20 is 20 ×
    // 1,048,576 = 20,971,520 zero bytes.
    files.append({QStringLiteral("bomb.png"), QByteArray(20 << 20, '\0')});
    const QByteArray bomb
        = PassFixtures::withDeclaredSize(PassFixtures::zipArchive(files), QStringLiteral("bomb.png"), 1000);
    for (auto _ : state) {
        auto result = PassPackage::load(bomb, s.trust);
        // The reverse of loadGoodPass: here a Failure is the expected result, and a pass that
        // loads marks the run as an error.
        if (!std::holds_alternative<Failure>(result))
            state.SkipWithError("accepted");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(refuseZipBomb)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

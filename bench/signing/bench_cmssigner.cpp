// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Cost of one detached CMS signature with the development certificate (EC P-256, SHA-256), by
// manifest size, and of the secret check: the work the signing service does per request besides TLS
// and HTTP.
#include "signer/CmsSigner.h"
#include "signer/DevState.h"
#include "signer/Secret.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tessera;

namespace {

const DevFiles &devFiles()
{
    static const DevFiles files = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "tessera-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        return prepareDevState(folder + "/state");
    }();
    return files;
}

void signManifest(benchmark::State &state)
{
    const DevFiles &files = devFiles();
    const CmsSigner signer(files.signingCertificate, files.signingKey, files.caCertificate);
    const std::string manifest(size_t(state.range(0)), '{');
    for (auto _ : state)
        benchmark::DoNotOptimize(signer.sign(manifest));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// A real manifest of seven files is about 400 bytes; 1 MiB is the service's limit.
BENCHMARK(signManifest)->Arg(400)->Arg(64 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond);

void checkSecret(benchmark::State &state)
{
    const Secret::Check check("00112233445566778899aabbccddeeff0011223344556677");
    const std::string offered = "00112233445566778899aabbccddeeff0011223344556678";
    for (auto _ : state)
        benchmark::DoNotOptimize(check.matches(offered));
}
BENCHMARK(checkSecret);

} // namespace

BENCHMARK_MAIN();

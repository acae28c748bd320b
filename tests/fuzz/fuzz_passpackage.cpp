// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzzes the wallet's pass loader on arbitrary bytes (ZIP reading under limits, manifest, CMS
// signature, pass.json), and the pass.json reader on its own so that mutations reach it without
// having to keep a signature valid. The seed passes are signed under data/fuzz-ca.pem.
#include "services/errors/FailureText.h"
#include "services/wallet/PassDescription.h"
#include "services/wallet/PassPackage.h"
#include "services/wallet/PassTrust.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <variant>

using namespace tessera;

namespace {

const PassTrust &trust()
{
    static const PassTrust trust = PassTrust::caFile(QStringLiteral(TESSERA_FUZZ_DATA_DIR "/fuzz-ca.pem"));
    return trust;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!QFile::exists(trust().caFilePath())) {
        std::fprintf(stderr, "fuzz_passpackage: the fuzz CA file is missing\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const PassPackage::Result result = PassPackage::load(input, trust());
    if (const auto *refusal = std::get_if<Failure>(&result)) {
        // Every refusal has a code and a text for the command line.
        if (failureCode(refusal->reason).isEmpty() || failureMessage(*refusal).isEmpty())
            std::abort();
    }
    LoadedPass pass;
    (void)PassDescription::read(input, pass);
    return 0;
}

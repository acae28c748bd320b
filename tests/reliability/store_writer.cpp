// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The crash test's writer: loads the store in the given folder, checks that it holds one of the
// lists of CardSequence, then saves change after change until it is killed.
// Usage: store_writer <folder> <seed>. Exit 3: the list found is not one that was saved; exit 4: a
// save failed.
#include "model/CardStore.h"
#include "tests/fixtures/CardSequence.h"

#include <QCoreApplication>

#include <sys/prctl.h>
#include <csignal>
#include <cstdio>

using namespace tessera;

int main(int argc, char *argv[])
{
    // Never outlive the test that runs this.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const quint32 seed = QByteArray(argv[2]).toUInt();

    CardStore store(folder);
    const int loaded = CardSequence::changeOf(store.cards());
    if (loaded < 0 || store.cards() != CardSequence::listAfter(seed, loaded)) {
        std::fprintf(stderr, "store_writer: the loaded list is not one that was saved\n");
        return 3;
    }
    for (int k = loaded + 1;; ++k) {
        store.upsert(CardSequence::cardAt(seed, k));
        if (!store.saveError().isEmpty()) {
            std::fprintf(stderr, "store_writer: %s\n", qPrintable(store.saveError()));
            return 4;
        }
    }
}

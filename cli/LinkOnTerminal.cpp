// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/LinkOnTerminal_p.h"

#include "services/delivery/QrMatrix.h"

#include <unistd.h>

namespace tessera {

void printLinkWithQrCode(QTextStream &out, const QString &link)
{
    out << link << '\n';
    if (::isatty(STDOUT_FILENO) == 1) {
        if (const auto qr = encodeQr(link)) {
            for (const QString &line : halfBlockLines(*qr))
                out << line << '\n';
        }
    }
    out.flush();
}

} // namespace tessera

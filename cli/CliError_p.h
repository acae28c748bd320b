// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// A command-line failure: the one-line Romanian message and the exit status it ends with.
struct CliError
{
    int status;
    QString message;
};

} // namespace tessera

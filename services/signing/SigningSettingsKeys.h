// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tessera {

/// The names of the signing and pass settings: each key of tessera.conf and the environment
/// variable that wins over it.
namespace SigningSettingsKeys {

inline const QString endpoint = QStringLiteral("signing/endpoint");
inline const QString ca = QStringLiteral("signing/ca");
/// The secret in tessera.conf itself, read last; the settings screen never writes it.
inline const QString secret = QStringLiteral("signing/secret");
/// "true" when the system's secret store holds the secret.
inline const QString secretInStore = QStringLiteral("signing/secretInStore");
inline const QString passTypeIdentifier = QStringLiteral("passTypeIdentifier");
inline const QString teamIdentifier = QStringLiteral("teamIdentifier");

inline constexpr char endpointVariable[] = "TESSERA_SIGNING_ENDPOINT";
inline constexpr char caVariable[] = "TESSERA_SIGNING_CA";
inline constexpr char secretVariable[] = "TESSERA_SIGNING_SECRET";
inline constexpr char passTypeIdentifierVariable[] = "TESSERA_PASS_TYPE_ID";
inline constexpr char teamIdentifierVariable[] = "TESSERA_TEAM_ID";

} // namespace SigningSettingsKeys

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

namespace tessera {

/// The addresses of this machine on which a phone on the same network can reach a link.
namespace LocalAddresses {

/// One address a link may listen on, with the name of its interface ("wlan0").
struct LocalAddress
{
    QHostAddress address;
    QString interfaceName;

    friend bool operator==(const LocalAddress &, const LocalAddress &) = default;
};

/// The text shown when the machine has no address a phone could reach.
[[nodiscard]] QString noNetworkMessage();

/// Returns the interface of the IPv4 default route in `procNetRoute` (the text of /proc/net/route):
/// the route that is up, with destination and mask 0, and the lowest metric (the first of equal
/// ones). Returns an empty text when there is none or the text is not that table.
[[nodiscard]] QString defaultRouteInterface(QByteArrayView procNetRoute);

/// Returns the machine's addresses a link may listen on: every IPv4 address and every IPv6 address
/// that is neither link-local nor loopback, of the interfaces that are up and not loopback. The
/// IPv4 address of the interface holding the default route (/proc/net/route) comes first, then the
/// other IPv4 addresses, then the IPv6 ones, each in the order of the interfaces. Returns an empty
/// list when there are none.
[[nodiscard]] QList<LocalAddress> candidates();

/// Returns the address a link listens on unless another is chosen: the first of candidates() (the
/// default route's IPv4 address where there is one), or nothing when there is none (then say
/// noNetworkMessage()).
[[nodiscard]] std::optional<LocalAddress> defaultAddress();

/// Returns true when a link may listen on `address`: one single address, so neither a null address,
/// nor 0.0.0.0 or ::, nor a multicast or broadcast address, nor an IPv6 link-local address (a phone
/// cannot open a link that needs an interface name), nor an IPv4 address written as IPv6
/// (::ffff:a.b.c.d). Loopback is allowed: it is only ever chosen explicitly.
[[nodiscard]] bool isListenable(const QHostAddress &address);

} // namespace LocalAddresses

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/LocalAddresses.h"

#include <QFile>
#include <QNetworkInterface>

#include <limits>

namespace tessera {

namespace LocalAddresses {
namespace {

// Ranks the machine's own addresses for a link by joining two sources: the kernel's route table,
// read as text, and Qt's list of interfaces. The interface name found in the table decides which
// IPv4 address candidates() puts in front, and defaultAddress() takes the head of that ranking.
// isListenable() stands apart: it judges the form of an address alone, without asking whether this
// machine has it. Nothing is kept between calls.
constexpr unsigned routeUp = 0x1; // RTF_UP

bool isCandidate(const QHostAddress &address)
{
    if (address.isLoopback())
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return true;
    return address.protocol() == QAbstractSocket::IPv6Protocol && !address.isLinkLocal();
}

QString readDefaultRouteInterface()
{
    QFile routes(QStringLiteral("/proc/net/route"));
    if (!routes.open(QIODevice::ReadOnly))
        return {};
    // The table is a few lines per route; 64 KiB is far more than any machine has.
    return defaultRouteInterface(routes.read(64 * 1024));
}

} // namespace

QString noNetworkMessage()
{
    return QStringLiteral("Calculatorul nu este conectat la o rețea locală.");
}

QString defaultRouteInterface(QByteArrayView procNetRoute)
{
    // Splitting an empty text still gives one empty line, so first() and sliced(1) are valid for
    // any input; the missing column names then end the search.
    const QList<QByteArray> lines = procNetRoute.toByteArray().split('\n');
    // The columns are found by the header's names, as the kernel writes them.
    const QList<QByteArray> header = lines.first().simplified().split(' ');
    const qsizetype iface = header.indexOf("Iface");
    const qsizetype destination = header.indexOf("Destination");
    const qsizetype flags = header.indexOf("Flags");
    const qsizetype metric = header.indexOf("Metric");
    const qsizetype mask = header.indexOf("Mask");
    if (iface < 0 || destination < 0 || flags < 0 || metric < 0 || mask < 0)
        return {};
    QString best;
    qulonglong bestMetric = std::numeric_limits<qulonglong>::max();
    for (const QByteArray &line : lines.sliced(1)) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Skips the empty piece after the last newline, and keeps every at() below in range,
        // because each column index is less than header.size().
        if (fields.size() < header.size())
            continue;
        bool flagsRead = false;
        bool metricRead = false;
        const unsigned routeFlags = fields.at(flags).toUInt(&flagsRead, 16);
        const qulonglong routeMetric = fields.at(metric).toULongLong(&metricRead, 10);
        if (!flagsRead || !metricRead || !(routeFlags & routeUp))
            continue;
        if (fields.at(destination) != "00000000" || fields.at(mask) != "00000000")
            continue;
        if (routeMetric < bestMetric) {
            bestMetric = routeMetric;
            best = QString::fromLocal8Bit(fields.at(iface));
        }
    }
    return best;
}

QList<LocalAddress> candidates()
{
    const QString routeInterface = readDefaultRouteInterface();
    QList<LocalAddress> routed;
    QList<LocalAddress> ipv4;
    QList<LocalAddress> ipv6;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto interfaceFlags = interface.flags();
        if (!(interfaceFlags & QNetworkInterface::IsUp) || (interfaceFlags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!isCandidate(address))
                continue;
            const bool isIpv4 = address.protocol() == QAbstractSocket::IPv4Protocol;
            // routed takes one address at most: if the route's interface has two IPv4 addresses,
            // the second goes to ipv4. An empty routeInterface matches no interface, and the order
            // is then simply IPv4 before IPv6.
            const bool onRoute = isIpv4 && interface.name() == routeInterface && routed.isEmpty();
            (onRoute ? routed : isIpv4 ? ipv4 : ipv6).append({address, interface.name()});
        }
    }
    return routed + ipv4 + ipv6;
}

std::optional<LocalAddress> defaultAddress()
{
    const QList<LocalAddress> all = candidates();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

bool isListenable(const QHostAddress &address)
{
    const auto protocol = address.protocol();
    if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol)
        return false; // null, or the dual-stack "any"
    if (address.isMulticast() || address.isBroadcast())
        return false;
    if (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6))
        return false;
    if (protocol == QAbstractSocket::IPv6Protocol) {
        // An IPv4 address in IPv6 form would be bound on a dual-stack socket: ::ffff:0.0.0.0 is every
        // IPv4 address. The IPv4 form is asked for instead.
        bool mapped = false;
        address.toIPv4Address(&mapped);
        return !mapped && !address.isLinkLocal();
    }
    return true;
}

} // namespace LocalAddresses

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "services/delivery/LocalAddresses.h"

#include <QFile>
#include <QTest>

using namespace tessera;
using namespace Qt::StringLiterals;

namespace {

// Checks how LocalAddresses finds the interface of the default route, which addresses it agrees to
// listen on, and what it offers on the machine running the test. The first two work on fixed
// tables of cases, with this header and route() building text in the layout of Linux's
// /proc/net/route. The last reads the real routes, so how much it checks depends on the machine's
// network.
const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\t\n";

QByteArray route(const char *iface, const char *destination, const char *flags, const char *metric, const char *mask)
{
    return QByteArray(iface) + '\t' + destination + "\t0102A8C0\t" + flags + "\t0\t0\t" + metric + '\t' + mask
        + "\t0\t0\t0\n";
}

} // namespace

class TestLocalAddresses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsTheDefaultRoutesInterface_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("interface");

        const QByteArray lan = route("eth0", "0002A8C0", "0001", "0", "00FFFFFF");
        QTest::newRow("one default route")
            << header + route("wlan0", "00000000", "0003", "600", "00000000") + lan << u"wlan0"_s;
        // The better route comes second, so taking the first match would fail: 100 beats 600.
        QTest::newRow("the lowest metric wins") << header + route("wlan0", "00000000", "0003", "600", "00000000")
                + route("enp3s0", "00000000", "0003", "100", "00000000")
                + lan << u"enp3s0"_s;
        // Flags 0002 lack the lowest bit, which marks a route as up, so tun0 loses to wlan0
        // despite its lower metric.
        QTest::newRow("a route that is down") << header + route("tun0", "00000000", "0002", "0", "00000000")
                + route("wlan0", "00000000", "0003", "600", "00000000")
                                              << u"wlan0"_s;
        QTest::newRow("a route to 0.0.0.0/1 is not the default")
            << header + route("tun0", "00000000", "0003", "0", "00000080") << QString();
        QTest::newRow("no default route") << header + lan << QString();
        QTest::newRow("header alone") << header << QString();
        QTest::newRow("not the table") << QByteArray("hello\nworld\n") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void findsTheDefaultRoutesInterface()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, interface);
        QCOMPARE(LocalAddresses::defaultRouteInterface(table), interface);
    }

    void listensOnlyOnOneAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("listenable");

        QTest::newRow("private IPv4") << u"192.168.1.20"_s << true;
        QTest::newRow("unique local IPv6") << u"fd00::2"_s << true;
        QTest::newRow("loopback, chosen explicitly") << u"127.0.0.1"_s << true;
        QTest::newRow("every IPv4 address") << u"0.0.0.0"_s << false;
        QTest::newRow("every IPv6 address") << u"::"_s << false;
        QTest::newRow("IPv4 in IPv6, every address") << u"::ffff:0.0.0.0"_s << false;
        QTest::newRow("IPv4 in IPv6") << u"::ffff:192.168.1.20"_s << false;
        QTest::newRow("multicast") << u"239.1.2.3"_s << false;
        QTest::newRow("broadcast") << u"255.255.255.255"_s << false;
        QTest::newRow("IPv6 link-local") << u"fe80::1"_s << false;
        // QHostAddress cannot parse this word and becomes a null address, which must be refused as
        // well.
        QTest::newRow("not an address") << u"telefon"_s << false;
    }
    void listensOnlyOnOneAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, listenable);
        QCOMPARE(LocalAddresses::isListenable(QHostAddress(address)), listenable);
    }

    /// On this machine: no loopback or link-local address is offered, and the default route's IPv4
    /// address, where there is one, comes first.
    void offersThisMachinesReachableAddresses()
    {
        const QList<LocalAddresses::LocalAddress> all = LocalAddresses::candidates();
        for (const LocalAddresses::LocalAddress &candidate : all) {
            QVERIFY2(!candidate.address.isLoopback() && !candidate.address.isLinkLocal()
                         && LocalAddresses::isListenable(candidate.address),
                     qPrintable(candidate.address.toString()));
        }
        QFile routes(u"/proc/net/route"_s);
        QVERIFY(routes.open(QIODevice::ReadOnly));
        const QString routeInterface = LocalAddresses::defaultRouteInterface(routes.readAll());
        // The same interface may also be offered with IPv6 addresses, while this table holds only
        // IPv4 routes, hence the check of the protocol.
        const auto onRoute = std::find_if(all.begin(), all.end(), [&](const LocalAddresses::LocalAddress &candidate) {
            return candidate.interfaceName == routeInterface
                && candidate.address.protocol() == QAbstractSocket::IPv4Protocol;
        });
        // Without a default route, or without an offered IPv4 address on it, there is nothing to
        // compare here.
        if (onRoute != all.end())
            QCOMPARE(LocalAddresses::defaultAddress(), std::optional(*onRoute));
        // A default exists exactly when something is offered, even if no candidate lies on the
        // default route.
        QCOMPARE(LocalAddresses::defaultAddress().has_value(), !all.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLocalAddresses)
#include "tst_localaddresses.moc"

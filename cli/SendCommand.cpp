// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/SendCommand.h"

#include "cli/CliError_p.h"
#include "cli/CommandContext_p.h"
#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
#include "cli/LinkOnTerminal_p.h"
#include "services/delivery/DeliveryError.h"
#include "services/delivery/DevelopmentSignature.h"
#include "services/delivery/LocalAddresses.h"
#include "services/delivery/PassLink.h"
#include "services/errors/ErrorDescription.h"
#include "services/signing/DevelopmentIdentifiers.h"
#include "services/signing/PassBuild.h"
#include "services/signing/SigningSession.h"
#include "services/tasks/WaitForTask.h"

#include <QEventLoop>

namespace tessera {

namespace SendCommand {
namespace {

// A test hook: the link's lifetime in milliseconds, so that a test sees it expire without waiting
// ten minutes. Not meant for users.
constexpr char lifetimeVariable[] = "TESSERA_SEND_TTL_MS";

QStringList machineAddresses()
{
    QStringList texts;
    for (const LocalAddresses::LocalAddress &candidate : LocalAddresses::candidates())
        texts.append(candidate.address.toString());
    return texts;
}

QHostAddress chosenAddress(const QString &text)
{
    const QHostAddress address(text);
    if (!LocalAddresses::isListenable(address)) {
        throw CliError{exitUsage,
                       QStringLiteral("„%1” nu este o adresă pe care să asculte legătura; dați o adresă IP a "
                                      "calculatorului, de exemplu 192.168.1.20.")
                           .arg(text)};
    }
    // Loopback is this machine's too, though no phone reaches it; it is only ever chosen here.
    if (!address.isLoopback()) {
        const QStringList addresses = machineAddresses();
        if (!addresses.contains(address.toString())) {
            throw CliError{exitUsage,
                           addresses.isEmpty()
                               ? QStringLiteral("„%1” nu este o adresă a acestui calculator, care nu are acum nicio "
                                                "adresă în rețeaua locală.")
                                     .arg(text)
                               : QStringLiteral("„%1” nu este o adresă a acestui calculator; adresele lui: %2.")
                                     .arg(text, addresses.join(QStringLiteral(", ")))};
        }
    }
    return address;
}

quint16 chosenPort(const QString &text)
{
    bool read = false;
    const uint port = text.toUInt(&read, 10);
    if (!read || port > 65535)
        throw CliError{exitUsage, QStringLiteral("Portul „%1” nu este un număr de la 0 la 65535.").arg(text)};
    return quint16(port);
}

// The other addresses the link could listen on, for a person who knows the phone's network is
// another one.
QString otherAddresses(const QHostAddress &chosen)
{
    QStringList others;
    for (const LocalAddresses::LocalAddress &candidate : LocalAddresses::candidates()) {
        if (candidate.address != chosen)
            others.append(candidate.address.toString());
    }
    if (others.isEmpty())
        return {};
    return QStringLiteral("Alte adrese ale calculatorului: %1 (alegeți una cu --address).")
        .arg(others.join(QStringLiteral(", ")));
}

QByteArray buildPass(const CardStyle &card)
{
    SigningSession signing;
    try {
        return waitForTask(PassBuilder::build(card, signing));
    } catch (...) {
        throw CliError{exitFailed, errorDetail(std::current_exception())};
    }
}

} // namespace

QList<Command> commands()
{
    return commandsFromTable({{QStringLiteral("send"), send}});
}

void send(CommandContext &context)
{
    context.expectArguments(1, QStringLiteral("tessera send ID [--address ADRESĂ] [--port PORT]"));
    const QCommandLineParser &parser = context.parser();
    PassLink::Options options;
    const bool addressGiven = parser.isSet(QStringLiteral("address"));
    if (addressGiven)
        options.address = chosenAddress(parser.value(QStringLiteral("address")));
    if (parser.isSet(QStringLiteral("port")))
        options.port = chosenPort(parser.value(QStringLiteral("port")));
    if (const int lifetime = qEnvironmentVariableIntValue(lifetimeVariable); lifetime > 0)
        options.lifetime = std::chrono::milliseconds(lifetime);
    const CardStyle card = context.storedCard(context.arguments().at(0));
    if (!addressGiven) {
        const auto address = LocalAddresses::defaultAddress();
        if (!address)
            throw CliError{exitFailed, LocalAddresses::noNetworkMessage()};
        options.address = address->address;
    }
    // Before the pass is built and signed: an address or port that cannot be used is the command's
    // own error, said at once.
    try {
        PassLink::checkListenable(options.address, options.port);
    } catch (const DeliveryError &error) {
        throw CliError{exitUsage, error.message()};
    }

    const QByteArray pass = buildPass(card);
    QTextStream &err = context.err();
    if (DevelopmentSignature::isDevelopmentSigned(pass)) {
        err << QStringLiteral("Pass-ul are semnătura de dezvoltare a tessera-signer; un iPhone nu îl va accepta.")
            << Qt::endl;
    } else if (const QString warning = DevelopmentIdentifiers::configuredWarning(); !warning.isEmpty()) {
        err << warning << Qt::endl;
    }
    err << QStringLiteral("Pass-ul trece necriptat prin rețeaua locală: oricine are legătura îl poate descărca "
                          "până se închide.")
        << Qt::endl;

    PassLink link;
    try {
        link.open(pass, card.title, options);
    } catch (const DeliveryError &error) {
        throw CliError{exitFailed, error.message()};
    }
    if (!addressGiven) {
        if (const QString others = otherAddresses(link.address()); !others.isEmpty())
            err << others << Qt::endl;
    }
    printLinkWithQrCode(context.out(), link.url().toString(QUrl::FullyEncoded));

    QEventLoop loop;
    bool downloaded = false;
    QObject::connect(&link, &PassLink::downloaded, &loop, [&err](const QString &client) {
        err << QStringLiteral("Descărcat de %1").arg(client) << Qt::endl;
    });
    QObject::connect(&link, &PassLink::closed, &loop, [&](bool wasDownloaded) {
        downloaded = wasDownloaded;
        loop.quit();
    });
    loop.exec();
    if (!downloaded)
        throw CliError{exitFailed, QStringLiteral("Legătura s-a închis și pass-ul nu a fost descărcat.")};
}

} // namespace SendCommand

} // namespace tessera

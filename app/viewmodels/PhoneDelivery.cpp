// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/PhoneDelivery.h"

#include "services/delivery/DeliveryError.h"
#include "services/delivery/DevelopmentSignature.h"
#include "services/delivery/LocalAddresses.h"
#include "services/delivery/PassLink.h"

namespace tessera {

namespace {

// The address the environment names for links (the window's --address), or a null one.
QHostAddress chosenAddress()
{
    // An unset variable, or text that is not an IP address, gives a null address, which the
    // callers read as "none chosen".
    return QHostAddress(qEnvironmentVariable("TESSERA_LINK_ADDRESS"));
}

} // namespace

PhoneDelivery::PhoneDelivery(QByteArray pass, QString title, QObject *parent)
    : QObject(parent)
    , m_pass(std::move(pass))
    , m_title(std::move(title))
    , m_developmentSigned(DevelopmentSignature::isDevelopmentSigned(m_pass))
{
    // Read once, so that an index of addresses() names the same address when start() is called.
    if (chosenAddress().isNull()) {
        m_candidates = LocalAddresses::candidates();
        m_candidates.append({QHostAddress(QHostAddress::LocalHost), QStringLiteral("lo")});
    }
}

PhoneDelivery::~PhoneDelivery() = default; // the link, a child, closes with it

QStringList PhoneDelivery::addresses() const
{
    if (const QHostAddress chosen = chosenAddress(); !chosen.isNull())
        return {chosen.toString()};
    QStringList texts;
    for (const LocalAddresses::LocalAddress &candidate : m_candidates)
        texts.append(QStringLiteral("%1 (%2)").arg(candidate.address.toString(), candidate.interfaceName));
    return texts;
}

bool PhoneDelivery::isOpen() const
{
    // m_link is a QPointer, so it turns null by itself once a closed link is deleted; until then
    // the link's own isOpen() decides.
    return m_link && m_link->isOpen();
}

QString PhoneDelivery::url() const
{
    return isOpen() ? m_link->url().toString() : QString();
}

QString PhoneDelivery::timeLeft() const
{
    if (!isOpen())
        return {};
    const int seconds = m_link->secondsLeft();
    // The seconds are padded to two digits: 65 seconds give "1:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void PhoneDelivery::start(int addressIndex)
{
    // This comes before the texts are cleared because it cuts the old link's connections, so that
    // link can no longer write into the new one's message.
    stop();
    m_downloadedBy.clear();
    m_message.clear();
    PassLink::Options options;
    options.address = chosenAddress();
    // The environment's address goes first. An index outside the list, such as the default -1,
    // leaves the address null and the choice to PassLink.
    if (options.address.isNull() && addressIndex >= 0 && addressIndex < m_candidates.size())
        options.address = m_candidates.at(addressIndex).address;
    auto *link = new PassLink(this);
    try {
        link->open(m_pass, m_title, options);
    } catch (const DeliveryError &error) {
        delete link;
        m_message = error.message();
        Q_EMIT stateChanged();
        return;
    }
    // The link is kept only after open() succeeded, so a link that failed is not seen by isOpen()
    // and could be deleted above at once.
    m_link = link;
    connect(link, &PassLink::secondsLeftChanged, this, &PhoneDelivery::timeLeftChanged);
    connect(link, &PassLink::downloaded, this, [this](const QString &client) {
        m_downloadedBy = QStringLiteral("Descărcat de %1").arg(client);
        Q_EMIT stateChanged();
    });
    connect(link, &PassLink::closed, this, [this, link](bool downloaded) {
        if (!downloaded)
            m_message = QStringLiteral("Linkul s-a închis fără să fi fost folosit.");
        // The link is still emitting this signal, so it is deleted later, from the event loop, and
        // not under its own call.
        link->deleteLater();
        Q_EMIT stateChanged();
        Q_EMIT timeLeftChanged();
    });
    Q_EMIT stateChanged();
    Q_EMIT timeLeftChanged();
}

void PhoneDelivery::stop()
{
    if (!m_link)
        return;
    PassLink *link = m_link;
    // The pointer is cleared and the connections are cut before the delete, so closing the link
    // here does not run the handler that reports it as closed unused.
    m_link = nullptr;
    link->disconnect(this);
    delete link; // closes it: nothing listens any more
    Q_EMIT stateChanged();
    Q_EMIT timeLeftChanged();
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/delivery/LocalAddresses.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tessera {

class PassLink;

/// "Trimite pe telefon" in the add-pass sheet: a one-time link on the local network (PassLink) to
/// the pass the sheet shows, for the phone's camera to open from a QR code. The link listens on the
/// address chosen among the machine's own (the default route's first), and closes when the time is
/// up, when the person stops it, or when the sheet closes (the destructor).
///
/// TESSERA_LINK_ADDRESS names the address to listen on instead, as `tessera send --address` does.
class PhoneDelivery : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the add-pass sheet for its pass")
    Q_PROPERTY(QStringList addresses READ addresses CONSTANT)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY stateChanged)
    Q_PROPERTY(QString url READ url NOTIFY stateChanged)
    Q_PROPERTY(QString timeLeft READ timeLeft NOTIFY timeLeftChanged)
    Q_PROPERTY(QString downloadedBy READ downloadedBy NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(bool developmentSigned READ isDevelopmentSigned CONSTANT)

public:
    /// Offers the link to `pass` (the archive bytes), named after `title`.
    PhoneDelivery(QByteArray pass, QString title, QObject *parent = nullptr);
    ~PhoneDelivery() override;

    /// The addresses a link may listen on, as "192.168.1.20 (wlan0)": the default first, then the
    /// machine's others, then loopback (for a browser on this machine). Only the chosen one when
    /// TESSERA_LINK_ADDRESS names it.
    [[nodiscard]] QStringList addresses() const;
    [[nodiscard]] bool isOpen() const;
    /// The link while it is open, else an empty text.
    [[nodiscard]] QString url() const;
    /// The time until the link closes, as "9:42"; empty while it is not open.
    [[nodiscard]] QString timeLeft() const;
    /// "Descărcat de 192.168.1.23" once a phone downloaded the pass, else empty.
    [[nodiscard]] QString downloadedBy() const { return m_downloadedBy; }
    /// Why the link could not open, or that it closed unused; empty otherwise.
    [[nodiscard]] QString message() const { return m_message; }
    /// True when the pass carries the development signature, which an iPhone refuses.
    [[nodiscard]] bool isDevelopmentSigned() const { return m_developmentSigned; }

    /// Opens the link on the address at `addressIndex` of addresses() (the default for -1, which
    /// says when the machine has no address a phone could reach). A link already open is closed first.
    Q_INVOKABLE void start(int addressIndex = -1);
    /// Closes the link now.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void stateChanged();
    void timeLeftChanged();

private:
    QByteArray m_pass;
    QString m_title;
    bool m_developmentSigned = false;
    QList<LocalAddresses::LocalAddress> m_candidates; // the machine's, then loopback
    QPointer<PassLink> m_link;
    QString m_downloadedBy;
    QString m_message;
};

} // namespace tessera

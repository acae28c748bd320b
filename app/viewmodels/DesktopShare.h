// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tessera {

/// The desktop's own ways to send a file on: KDE Connect to a paired phone (kdeconnect-cli), the
/// user's mail program with the file attached (xdg-email), and the desktop's default program for
/// the file's type (xdg-open). Each is offered only where its tool is installed; KDE Connect only
/// once kdeconnect-cli lists a paired, reachable device. Failures come as one Romanian line.
class DesktopShare : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the add-pass sheet for its pass")
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(bool canEmail READ canEmail CONSTANT)
    Q_PROPERTY(bool canOpen READ canOpen CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(bool failed READ hasFailed NOTIFY messageChanged)

public:
    /// Offers to send the file at `path`; starts asking KDE Connect for its devices.
    explicit DesktopShare(QString path, QObject *parent = nullptr);
    ~DesktopShare() override;

    /// The devices KDE Connect can send to now, each a map with "id" and "name"; empty until it
    /// answered, and when it is not installed.
    [[nodiscard]] QVariantList devices() const;
    [[nodiscard]] static bool canEmail();
    [[nodiscard]] static bool canOpen();
    /// What the last action did ("Trimis cu KDE Connect la Telefon."), or why it failed.
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool hasFailed() const { return m_failed; }

    /// Sends the file to the KDE Connect device `deviceId`.
    Q_INVOKABLE void sendWithKdeConnect(const QString &deviceId);
    /// Opens a new e-mail with the file attached, in the user's mail program.
    Q_INVOKABLE void email();
    /// Opens the file with the desktop's default program for its type.
    Q_INVOKABLE void open();

    /// Parses `kdeconnect-cli --list-available --id-name-only`: one device a line, its id, a space and
    /// its name.
    [[nodiscard]] static QList<std::pair<QString, QString>> parseDevices(const QByteArray &output);

Q_SIGNALS:
    void devicesChanged();
    void messageChanged();

private:
    void run(const QString &program, const QStringList &arguments, const QString &success, const QString &failure);
    void setMessage(const QString &message, bool failed);

    QString m_path;
    QList<std::pair<QString, QString>> m_devices;
    QString m_message;
    bool m_failed = false;
};

} // namespace tessera

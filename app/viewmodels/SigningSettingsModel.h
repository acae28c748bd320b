// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "services/signing/SigningSettingsFile.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace tessera {

/// The signing settings screen: the signing service's address, its CA file, the pass type and team
/// identifiers as tessera.conf holds them, and a new secret, which is kept here until save() and
/// never given back. save() writes the values into tessera.conf and the secret into the system's
/// secret store or, where none runs, the 0600 secret file; testConnection() has the service sign a
/// small test manifest. Both run without blocking the GUI thread; while one runs `busy` is true and
/// further requests are ignored. Their outcome is one line in `status`.
class SigningSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString endpoint READ endpoint WRITE setEndpoint NOTIFY valuesChanged)
    Q_PROPERTY(QString caFile READ caFile WRITE setCaFile NOTIFY valuesChanged)
    Q_PROPERTY(QString passTypeIdentifier READ passTypeIdentifier WRITE setPassTypeIdentifier NOTIFY valuesChanged)
    Q_PROPERTY(QString teamIdentifier READ teamIdentifier WRITE setTeamIdentifier NOTIFY valuesChanged)
    Q_PROPERTY(QString secretState READ secretState NOTIFY secretStateChanged)
    Q_PROPERTY(bool hasNewSecret READ hasNewSecret NOTIFY secretStateChanged)
    Q_PROPERTY(QVariantMap environmentNotes READ environmentNotes CONSTANT)
    Q_PROPERTY(QString configFile READ configFile WRITE setConfigFile NOTIFY configFileChanged)
    Q_PROPERTY(QUrl caFolder READ caFolder NOTIFY valuesChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool testing READ isTesting NOTIFY busyChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsError READ statusIsError NOTIFY statusChanged)

public:
    explicit SigningSettingsModel(QObject *parent = nullptr);

    [[nodiscard]] QString endpoint() const { return m_values.endpoint; }
    void setEndpoint(const QString &endpoint);
    [[nodiscard]] QString caFile() const { return m_values.caFile; }
    void setCaFile(const QString &caFile);
    [[nodiscard]] QString passTypeIdentifier() const { return m_values.passTypeIdentifier; }
    void setPassTypeIdentifier(const QString &identifier);
    [[nodiscard]] QString teamIdentifier() const { return m_values.teamIdentifier; }
    void setTeamIdentifier(const QString &identifier);

    /// Where the secret is: a new one waiting for save(), the place of the saved one, or none.
    [[nodiscard]] QString secretState() const;
    [[nodiscard]] bool hasNewSecret() const { return !m_newSecret.isEmpty(); }

    /// For each field ("endpoint", "caFile", "passTypeIdentifier", "teamIdentifier", "secret") that
    /// an environment variable overrides, the sentence that says so; the secret's value is never
    /// in it.
    [[nodiscard]] QVariantMap environmentNotes() const;

    /// The INI file written, default settingsFilePath(); setting it reads its values.
    [[nodiscard]] const QString &configFile() const { return m_configFile; }
    void setConfigFile(const QString &configFile);

    /// The CA file's folder, else the home folder: where the file chooser opens.
    [[nodiscard]] QUrl caFolder() const;

    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] bool isTesting() const { return m_testing; }
    [[nodiscard]] const QString &status() const { return m_status; }
    [[nodiscard]] bool statusIsError() const { return m_statusIsError; }

    /// Keeps `secret` (typed into the password field) for save() and testConnection(); an empty
    /// text drops it, and the saved secret stays.
    Q_INVOKABLE void enterSecret(const QString &secret);
    /// Reads the secret from the first line of the local file `file` (a secret-file as
    /// tessera-signer prints it) and keeps it as enterSecret() does.
    Q_INVOKABLE void takeSecretFile(const QUrl &file);
    /// Sets the CA file from the local file `file` that a file chooser gave.
    Q_INVOKABLE void takeCaFile(const QUrl &file);
    /// Takes what `tessera-signer --dev` printed ("endpoint=", "ca=", "secret-file=" lines; other
    /// lines are ignored): the address, the CA file, and the secret read from the secret file.
    /// Returns false, with nothing changed, when `text` has none of those lines.
    Q_INVOKABLE bool takeSignerOutput(const QString &text);

    /// Checks and writes the settings: the values into configFile(), a new secret into the secret
    /// store or the secret file. Emits saved() when all of it was written.
    Q_INVOKABLE void save();
    /// Has the signing service sign a small test manifest with the settings that a pass would be
    /// signed with once these are saved: the environment where it sets a value, else the fields, and
    /// the new secret or else the saved one. The outcome is one line in `status`.
    Q_INVOKABLE void testConnection();

Q_SIGNALS:
    void valuesChanged();
    void secretStateChanged();
    void configFileChanged();
    void busyChanged();
    void statusChanged();
    void saved();

private:
    QCoro::Task<void> runSave();
    QCoro::Task<void> runTest();
    void reload();
    void setBusy(bool busy, bool testing = false);
    void setStatus(const QString &status, bool isError);
    void keepNewSecret(const QString &secret, const QString &origin);
    [[nodiscard]] QString checkedValues() const;

    QString m_configFile;
    SigningFileValues m_values;
    QString m_newSecret;
    // Where the new secret came from: a file's name, or empty when it was typed.
    QString m_newSecretOrigin;
    bool m_busy = false;
    bool m_testing = false;
    QString m_status;
    bool m_statusIsError = false;
};

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewmodels/SigningSettingsModel.h"

#include "model/DurableFile.h"
#include "model/SettingsReader.h"
#include "pass/PassSettings.h"
#include "services/errors/ErrorDescription.h"
#include "services/signing/SigningClient.h"
#include "services/signing/SigningConfigError.h"
#include "services/signing/SigningSecretFile.h"
#include "services/signing/SigningSettings.h"
#include "services/signing/SigningSettingsKeys.h"
#include "services/signing/SigningTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace tessera {

namespace {

// Every text the screen shows, in one place.
namespace Text {

// Holds the signing service's settings while they are edited: values wait in m_values and a newly
// entered secret in m_newSecret until save() writes them. save() and testConnection() check the
// input, set the busy flag and then start a coroutine, so only one of the two runs at a time. The
// coroutines keep a QPointer to the model and look at it after waiting, because the model may be
// gone by then. Variables in the environment win over the values here, which the notes tell the
// user and the connection test follows.
QString environmentWins(const char *variable, const QString &value)
{
    // Both arguments go into one arg() call, so a "%1" inside the value is not replaced in its
    // turn.
    return QStringLiteral("%1 din mediu are întâietate: „%2”.").arg(QLatin1String(variable), value);
}
QString environmentSecretWins()
{
    return QStringLiteral("TESSERA_SIGNING_SECRET din mediu are întâietate asupra secretului salvat aici.");
}
QString newSecretTyped()
{
    return QStringLiteral("Secret nou introdus; se păstrează la „Salvează”.");
}
QString newSecretFromFile(const QString &file)
{
    return QStringLiteral("Secret citit din „%1”; se păstrează la „Salvează”.").arg(QDir::toNativeSeparators(file));
}
QString secretInStore()
{
    return QStringLiteral("Secret salvat în depozitul de secrete al sistemului.");
}
QString secretInFile(const QString &file)
{
    return QStringLiteral("Secret salvat în „%1” (doar pentru dumneavoastră).").arg(QDir::toNativeSeparators(file));
}
QString secretInConfig()
{
    return QStringLiteral("Secret salvat în tessera.conf; salvați-l aici din nou ca să-l mutați din fișier.");
}
QString noSecret()
{
    return QStringLiteral("Niciun secret salvat.");
}
QString badSecret()
{
    return QStringLiteral("Secretul trebuie să aibă exact 48 de caractere hexazecimale mici (0-9, a-f).");
}
QString unreadableSecretFile(const QString &file)
{
    return QStringLiteral("Fișierul „%1” nu poate fi citit sau nu conține un secret.")
        .arg(QDir::toNativeSeparators(file));
}
QString signerOutputTaken()
{
    return QStringLiteral("Am preluat ce a tipărit tessera-signer. Apăsați „Salvează”.");
}
QString noSignerOutput()
{
    return QStringLiteral(
        "Textul nu are rândurile endpoint=, ca= și secret-file= pe care le tipărește tessera-signer.");
}
QString configNotWritten(const QString &file)
{
    return QStringLiteral("Setările nu au putut fi scrise în „%1”.").arg(QDir::toNativeSeparators(file));
}
QString secretNotWritten(const QString &file, int error)
{
    return QStringLiteral("Secretul nu a putut fi scris în „%1”: %2.")
        .arg(QDir::toNativeSeparators(file), DurableFile::describeError(error));
}
QString savedInStore()
{
    return QStringLiteral("Salvat. Secretul este în depozitul de secrete al sistemului.");
}
QString savedInFile(const QString &file)
{
    return QStringLiteral("Salvat. Niciun depozit de secrete nu răspunde, așa că secretul este în „%1”, "
                          "pe care doar dumneavoastră îl puteți citi.")
        .arg(QDir::toNativeSeparators(file));
}
QString saved()
{
    return QStringLiteral("Salvat.");
}
QString savedButIncomplete(const QString &problem)
{
    return QStringLiteral("Salvat, dar: %1").arg(problem);
}
QString connectionWorks()
{
    return QStringLiteral("Conexiunea merge: serviciul de semnare a semnat un manifest de probă.");
}
QString emptySignature()
{
    return QStringLiteral("Serviciul de semnare a răspuns fără semnătură.");
}

} // namespace Text

// What the service is asked to sign: a manifest of one empty file, as a pass's manifest lists its
// files with their SHA-1.
const QByteArray testManifest = QByteArrayLiteral(R"({"tessera-test.txt":"da39a3ee5e6b4b0d3255bfef95601890afd80709"})");

// A URL that names no local file comes back as its own text and not as an empty string, so a
// failure message can still name what was picked.
QString localFile(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::PreferLocalFile);
}

} // namespace

SigningSettingsModel::SigningSettingsModel(QObject *parent)
    : QObject(parent)
    , m_configFile(settingsFilePath())
{
    reload();
}

// Replaces the edited values with those in the file, so unsaved edits to them are dropped. A new
// secret that waits in m_newSecret stays.
void SigningSettingsModel::reload()
{
    m_values = SigningSettingsFile::read(m_configFile);
    Q_EMIT valuesChanged();
    Q_EMIT secretStateChanged();
}

void SigningSettingsModel::setConfigFile(const QString &configFile)
{
    if (configFile == m_configFile)
        return;
    m_configFile = configFile;
    Q_EMIT configFileChanged();
    reload();
}

// Like the other setters, this returns early on an equal value, which stops a field bound to the
// property from setting off signals in a circle. The text is kept as typed; runTest() trims its
// own copy.
void SigningSettingsModel::setEndpoint(const QString &endpoint)
{
    if (endpoint == m_values.endpoint)
        return;
    m_values.endpoint = endpoint;
    Q_EMIT valuesChanged();
}

void SigningSettingsModel::setCaFile(const QString &caFile)
{
    if (caFile == m_values.caFile)
        return;
    m_values.caFile = caFile;
    Q_EMIT valuesChanged();
}

void SigningSettingsModel::setPassTypeIdentifier(const QString &identifier)
{
    if (identifier == m_values.passTypeIdentifier)
        return;
    m_values.passTypeIdentifier = identifier;
    Q_EMIT valuesChanged();
}

void SigningSettingsModel::setTeamIdentifier(const QString &identifier)
{
    if (identifier == m_values.teamIdentifier)
        return;
    m_values.teamIdentifier = identifier;
    Q_EMIT valuesChanged();
}

// The order is one of precedence: a secret waiting to be saved, then the secret store, the secret
// file and last the settings file.
QString SigningSettingsModel::secretState() const
{
    if (!m_newSecret.isEmpty())
        return m_newSecretOrigin.isEmpty() ? Text::newSecretTyped() : Text::newSecretFromFile(m_newSecretOrigin);
    const SettingsReader reader(m_configFile);
    // Only the mark in the settings file is read. The store itself is not asked, so this getter
    // does not have to wait for it.
    if (reader.fileValue(SigningSettingsKeys::secretInStore) == u"true")
        return Text::secretInStore();
    const QString file = SigningSecretFile::pathFor(m_configFile);
    // The size is 0 for a missing file as well as for an empty one, so both go on to the next
    // place.
    if (QFileInfo(file).size() > 0)
        return Text::secretInFile(file);
    if (reader.fileHas(SigningSettingsKeys::secret))
        return Text::secretInConfig();
    return Text::noSecret();
}

// The keys are field names, and a field has an entry only while its variable is set, so an empty
// map means that the environment overrides nothing here.
QVariantMap SigningSettingsModel::environmentNotes() const
{
    using namespace SigningSettingsKeys;
    QVariantMap notes;
    const auto note = [&notes](const char *field, const char *variable) {
        if (SettingsReader::environmentHas(variable))
            notes.insert(QLatin1String(field), Text::environmentWins(variable, qEnvironmentVariable(variable)));
    };
    note("endpoint", endpointVariable);
    note("caFile", caVariable);
    note("passTypeIdentifier", passTypeIdentifierVariable);
    note("teamIdentifier", teamIdentifierVariable);
    // This note names the variable without its value, unlike the others, so that it does not put
    // the secret on the screen.
    if (SettingsReader::environmentHas(secretVariable))
        notes.insert(QStringLiteral("secret"), Text::environmentSecretWins());
    return notes;
}

QUrl SigningSettingsModel::caFolder() const
{
    if (!m_values.caFile.isEmpty()) {
        // A relative path counts from the settings file's folder, as in runTest(): "certs/ca.pem"
        // beside /etc/t/tessera.conf gives /etc/t/certs. An absolute path ignores that folder.
        const QFileInfo ca(QFileInfo(m_configFile).dir(), m_values.caFile);
        if (ca.dir().exists())
            return QUrl::fromLocalFile(ca.absolutePath());
    }
    return QUrl::fromLocalFile(QDir::homePath());
}

// One signal covers both flags, and both are set before it goes out, so a handler sees a matching
// pair.
void SigningSettingsModel::setBusy(bool busy, bool testing)
{
    if (busy == m_busy && testing == m_testing)
        return;
    m_busy = busy;
    m_testing = testing;
    Q_EMIT busyChanged();
}

void SigningSettingsModel::setStatus(const QString &status, bool isError)
{
    if (status == m_status && isError == m_statusIsError)
        return;
    m_status = status;
    m_statusIsError = isError;
    Q_EMIT statusChanged();
}

// Trimming removes the line break or blanks that come with pasted text. Blank text therefore means
// "no new secret", and its origin is dropped with it. The format is checked later, by save() or
// testConnection().
void SigningSettingsModel::keepNewSecret(const QString &secret, const QString &origin)
{
    m_newSecret = secret.trimmed();
    m_newSecretOrigin = m_newSecret.isEmpty() ? QString() : origin;
    Q_EMIT secretStateChanged();
}

void SigningSettingsModel::enterSecret(const QString &secret)
{
    // The empty origin is how secretState() tells a typed secret from one read from a file.
    keepNewSecret(secret, {});
}

// When the file yields no first line, a secret that was already waiting stays as it was.
void SigningSettingsModel::takeSecretFile(const QUrl &file)
{
    const QString path = localFile(file);
    const QString secret = SigningSecretFile::firstLine(path);
    if (secret.isEmpty()) {
        setStatus(Text::unreadableSecretFile(path), true);
        return;
    }
    keepNewSecret(secret, path);
    // Removes the error an earlier, failed pick may have left on the screen.
    setStatus({}, false);
}

void SigningSettingsModel::takeCaFile(const QUrl &file)
{
    setCaFile(localFile(file));
}

// Works in two steps: it first reads the lines and the secret file, and only then changes the
// model, so a refusal leaves the fields as they were. Lines with other names are skipped, and when
// a name is repeated the last one counts.
bool SigningSettingsModel::takeSignerOutput(const QString &text)
{
    QString endpoint;
    QString ca;
    QString secretFile;
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // Blanks around the value are dropped too: "ca= /etc/t/ca.pem" gives "/etc/t/ca.pem".
        const auto valueAfter = [&trimmed](QStringView name) { return trimmed.mid(name.size()).trimmed(); };
        if (trimmed.startsWith(u"endpoint="))
            endpoint = valueAfter(u"endpoint=");
        else if (trimmed.startsWith(u"ca="))
            ca = valueAfter(u"ca=");
        else if (trimmed.startsWith(u"secret-file="))
            secretFile = valueAfter(u"secret-file=");
    }
    // One of the three names with a value is enough to go on.
    if (endpoint.isEmpty() && ca.isEmpty() && secretFile.isEmpty()) {
        setStatus(Text::noSignerOutput(), true);
        return false;
    }
    QString secret;
    if (!secretFile.isEmpty()) {
        secret = SigningSecretFile::firstLine(secretFile);
        if (secret.isEmpty()) {
            setStatus(Text::unreadableSecretFile(secretFile), true);
            return false;
        }
    }
    // A name that was not in the text leaves its field unchanged.
    if (!endpoint.isEmpty())
        setEndpoint(endpoint);
    if (!ca.isEmpty())
        setCaFile(ca);
    if (!secret.isEmpty())
        keepNewSecret(secret, secretFile);
    setStatus(Text::signerOutputTaken(), false);
    return true;
}

// Returns the first refusal as text for the screen, or an empty text when save() may go on. Empty
// fields pass, so a form can be saved half filled; runSave() tells afterwards what signing still
// lacks.
QString SigningSettingsModel::checkedValues() const
{
    if (!m_newSecret.isEmpty() && !isValidSigningSecret(m_newSecret))
        return Text::badSecret();
    const QString passType = m_values.passTypeIdentifier.trimmed();
    // The error object is built only for its message and is not thrown.
    if (!passType.isEmpty() && !isValidPassTypeIdentifier(passType))
        return PassSettingsError(PassSettingsError::Setting::passTypeIdentifier, passType).message();
    const QString team = m_values.teamIdentifier.trimmed();
    if (!team.isEmpty() && !isValidTeamIdentifier(team))
        return PassSettingsError(PassSettingsError::Setting::teamIdentifier, team).message();
    return {};
}

void SigningSettingsModel::save()
{
    if (m_busy)
        return;
    if (const QString refusal = checkedValues(); !refusal.isEmpty()) {
        setStatus(refusal, true);
        return;
    }
    // Set before the coroutine starts: runSave() can suspend and return here, and the flag then
    // turns away a second save() or a test.
    setBusy(true);
    setStatus({}, false);
    runSave();
}

QCoro::Task<void> SigningSettingsModel::runSave()
{
    const QPointer<SigningSettingsModel> self(this);
    // A copy, because setConfigFile() may change the member during a wait; the writes and the
    // check below then use one and the same file.
    const QString configFile = m_configFile;
    // The values go first. If they cannot be written, the secret is not touched and keeps waiting
    // in m_newSecret.
    if (!SigningSettingsFile::write(configFile, m_values)) {
        setStatus(Text::configNotWritten(configFile), true);
        setBusy(false);
        co_return;
    }
    QString outcome = Text::saved();
    if (!m_newSecret.isEmpty()) {
        const SigningSettingsFile::SecretSaved secret
            = co_await SigningSettingsFile::saveSecret(configFile, m_newSecret);
        if (!self)
            co_return;
        // This failure and the next leave m_newSecret in place, so another save() can try again.
        // The other values are already in the file by then.
        if (secret.fileError != 0) {
            setStatus(Text::secretNotWritten(SigningSecretFile::pathFor(configFile), secret.fileError), true);
            setBusy(false);
            co_return;
        }
        if (!secret.configWritten) {
            setStatus(Text::configNotWritten(configFile), true);
            setBusy(false);
            co_return;
        }
        outcome = secret.place == SecretPlace::secretStore ? Text::savedInStore()
                                                           : Text::savedInFile(SigningSecretFile::pathFor(configFile));
        // Cleared only after it was stored, so that secretState() goes on to report the place
        // where the secret is kept.
        keepNewSecret({}, {});
    }
    // What signing would now refuse (no address yet, an unreadable CA file) is said at once.
    QString problem;
    try {
        (void)SigningTarget::fromSettings(co_await SigningSettings::loadWithStore(configFile));
    } catch (const SigningConfigError &error) {
        problem = error.message();
    }
    // Stands after the try block because the wait can end with a result or with an exception, and
    // the model may be gone in both cases.
    if (!self)
        co_return;
    // The save itself succeeded, so a remaining problem is added to the text but not shown as an
    // error.
    setStatus(problem.isEmpty() ? outcome : Text::savedButIncomplete(problem), false);
    // Shows the values as the file now holds them and refreshes the secret's state.
    reload();
    setBusy(false);
    // Sent last, with the busy flag already cleared, so a handler can start testConnection() at
    // once.
    Q_EMIT saved();
}

// Tries the values as they stand on the screen, without saving them. Of these only a new secret is
// checked beforehand; the identifiers are not.
void SigningSettingsModel::testConnection()
{
    if (m_busy)
        return;
    if (!m_newSecret.isEmpty() && !isValidSigningSecret(m_newSecret)) {
        setStatus(Text::badSecret(), true);
        return;
    }
    setBusy(true, true);
    setStatus({}, false);
    runTest();
}

QCoro::Task<void> SigningSettingsModel::runTest()
{
    using namespace SigningSettingsKeys;
    const QPointer<SigningSettingsModel> self(this);
    QString outcome;
    // Turns false only when a signature has arrived, so an exception on the way counts as a
    // failure.
    bool failed = true;
    try {
        // The saved secret (from the store, the secret file or tessera.conf) unless a new one waits.
        SigningSettings settings;
        // The saved settings are loaded only when their secret is needed. Otherwise the settings
        // start out empty, and the lines below fill in the secret, the address and the CA file.
        if (m_newSecret.isEmpty() && !SettingsReader::environmentHas(secretVariable))
            settings = co_await SigningSettings::loadWithStore(m_configFile);
        if (!self)
            co_return;
        // The environment's secret goes first, then the new one, then the saved one.
        settings.secret = SettingsReader::environmentHas(secretVariable)
            ? qEnvironmentVariable(secretVariable)
            : (m_newSecret.isEmpty() ? settings.secret : m_newSecret);
        settings.endpoint = SettingsReader::environmentHas(endpointVariable) ? qEnvironmentVariable(endpointVariable)
                                                                             : m_values.endpoint.trimmed();
        const QString ca = m_values.caFile.trimmed();
        // A relative path becomes absolute against the settings file's folder: "ca.pem" beside
        // /etc/t/tessera.conf gives /etc/t/ca.pem. An empty one stays empty, as absoluteFilePath()
        // would turn it into the folder itself. The environment's path is passed on as it is.
        settings.caFile = SettingsReader::environmentHas(caVariable)
            ? qEnvironmentVariable(caVariable)
            : (ca.isEmpty() ? QString() : QFileInfo(m_configFile).dir().absoluteFilePath(ca));
        // From here to the check of self only local variables are used, since the model may be
        // destroyed while the service answers.
        const QByteArray signature = co_await SigningClient::sign(testManifest, std::move(settings));
        failed = signature.isEmpty();
        outcome = failed ? Text::emptySignature() : Text::connectionWorks();
    } catch (...) {
        // One line, with the service's own refusal or the transport's cause.
        outcome = errorDetail(std::current_exception());
    }
    if (!self)
        co_return;
    setStatus(outcome, failed);
    setBusy(false);
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PassSettings.h"

#include "model/SettingsReader.h"

namespace tessera {

namespace {

// Loads the two pass identifiers and checks their form. loadPassSettings takes each value from the
// SettingsReader, or the built-in default when that is empty, and hands the pair to
// checkPassSettings, which throws PassSettingsError for the first malformed one. Characters are
// compared with ASCII ranges, so letters and digits of other scripts are refused.
bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isDnsLabel(QStringView label)
{
    if (label.isEmpty() || label.size() > 63)
        return false;
    // front() and back() need a non-empty label, which the length test above ensures.
    if (label.front() == u'-' || label.back() == u'-')
        return false;
    for (QChar c : label) {
        if (!isAsciiLetterOrDigit(c.unicode()) && c != u'-')
            return false;
    }
    return true;
}

} // namespace

// m_what is filled by message(), which reads m_setting and m_value, so it must stay declared after
// them: members are initialised in declaration order. Storing the UTF-8 bytes gives what() a
// pointer that stays valid as long as the exception object.
PassSettingsError::PassSettingsError(Setting setting, QString value)
    : m_setting(setting)
    , m_value(std::move(value))
    , m_what(message().toUtf8())
{
}

QString PassSettingsError::message() const
{
    switch (m_setting) {
    case Setting::passTypeIdentifier:
        return QStringLiteral("Identificatorul tipului de permis „%1” nu este valid: trebuie să "
                              "înceapă cu „pass.” și să fie un nume de domeniu inversat, de exemplu "
                              "„pass.ro.firma.carduri”. Corectați setarea passTypeIdentifier din "
                              "tessera.conf sau variabila TESSERA_PASS_TYPE_ID.")
            .arg(m_value);
    case Setting::teamIdentifier:
        return QStringLiteral("Identificatorul echipei „%1” nu este valid: trebuie să aibă exact zece "
                              "caractere, litere mari sau cifre, de exemplu „AB12CD34EF”. Corectați "
                              "setarea teamIdentifier din tessera.conf sau variabila TESSERA_TEAM_ID.")
            .arg(m_value);
    }
    return {};
}

bool isValidPassTypeIdentifier(QStringView text)
{
    constexpr QStringView prefix = u"pass.";
    if (text.size() > 255 || !text.startsWith(prefix))
        return false;
    // split() keeps empty parts, so a doubled or trailing dot yields an empty label, which
    // isDnsLabel refuses. "pass.ro" leaves the single label "ro" and fails the count below;
    // "pass.ro.firma" leaves two and is accepted.
    const QList<QStringView> labels = text.mid(prefix.size()).split(u'.');
    if (labels.size() < 2)
        return false;
    for (QStringView label : labels) {
        if (!isDnsLabel(label))
            return false;
    }
    return true;
}

bool isValidTeamIdentifier(QStringView text)
{
    if (text.size() != 10)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            return false;
    }
    return true;
}

void checkPassSettings(const PassSettings &settings)
{
    if (!isValidPassTypeIdentifier(settings.passTypeIdentifier))
        throw PassSettingsError(PassSettingsError::Setting::passTypeIdentifier, settings.passTypeIdentifier);
    if (!isValidTeamIdentifier(settings.teamIdentifier))
        throw PassSettingsError(PassSettingsError::Setting::teamIdentifier, settings.teamIdentifier);
}

PassSettings loadPassSettings(const QString &configFile)
{
    const SettingsReader reader(configFile);
    // An empty value counts as not set, so a blank entry gets the default instead of failing the
    // check.
    const auto valueOr = [&reader](const char *variable, const QString &key, const char16_t *fallback) {
        const QString value = reader.value(variable, key);
        return value.isEmpty() ? QString::fromUtf16(fallback) : value;
    };
    PassSettings settings;
    settings.passTypeIdentifier = valueOr("TESSERA_PASS_TYPE_ID", QStringLiteral("passTypeIdentifier"),
                                          PassSettingsDefaults::passTypeIdentifier);
    settings.teamIdentifier
        = valueOr("TESSERA_TEAM_ID", QStringLiteral("teamIdentifier"), PassSettingsDefaults::teamIdentifier);
    // The defaults pass through the same check as configured values, so a changed default must
    // keep the required form too.
    checkPassSettings(settings);
    return settings;
}

PassSettings loadPassSettings()
{
    return loadPassSettings(settingsFilePath());
}

} // namespace tessera

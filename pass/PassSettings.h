// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <exception>

namespace tessera {

/// The two identifiers written into every pass.
struct PassSettings
{
    /// The pass type identifier: reverse-DNS text that begins with "pass.", e.g. "pass.ro.tessera.dev".
    QString passTypeIdentifier;
    /// The developer team identifier: exactly ten upper-case ASCII letters or digits.
    QString teamIdentifier;

    friend bool operator==(const PassSettings &, const PassSettings &) = default;
};

/// A pass identifier setting that does not have its required form. It is raised when a pass is
/// built, so that a malformed identifier never reaches a pass.
class PassSettingsError : public std::exception
{
public:
    enum class Setting { passTypeIdentifier, teamIdentifier };

    PassSettingsError(Setting setting, QString value);

    [[nodiscard]] Setting setting() const { return m_setting; }
    /// The refused value, as it was configured.
    [[nodiscard]] const QString &value() const { return m_value; }
    /// A Romanian description for the user, naming the setting, its value and the form it needs.
    [[nodiscard]] QString message() const;
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    Setting m_setting;
    QString m_value;
    QByteArray m_what;
};

namespace PassSettingsDefaults {
/// Used when neither tessera.conf nor the environment names a pass type identifier (development).
inline constexpr char16_t passTypeIdentifier[] = u"pass.ro.tessera.dev";
/// Used when neither tessera.conf nor the environment names a team identifier (development).
inline constexpr char16_t teamIdentifier[] = u"TESSERA000";
} // namespace PassSettingsDefaults

/// Returns true when `text` is "pass." followed by at least two dot-separated DNS labels (letters,
/// digits and inner hyphens, 1 to 63 characters each), at most 255 characters in all.
[[nodiscard]] bool isValidPassTypeIdentifier(QStringView text);

/// Returns true when `text` is exactly ten characters, each an ASCII upper-case letter or digit.
[[nodiscard]] bool isValidTeamIdentifier(QStringView text);

/// Throws PassSettingsError for the first setting (pass type, then team) that has not its form.
void checkPassSettings(const PassSettings &settings);

/// Reads the two identifiers from the INI file `configFile` (keys "passTypeIdentifier" and
/// "teamIdentifier" of the general section; a missing file counts as empty), lets the environment
/// variables TESSERA_PASS_TYPE_ID and TESSERA_TEAM_ID override them when set and not empty, falls
/// back to PassSettingsDefaults for what is still missing, and checks the result.
/// Throws PassSettingsError when a configured value has not its form.
[[nodiscard]] PassSettings loadPassSettings(const QString &configFile);

/// loadPassSettings() on settingsFilePath() (tessera.conf).
[[nodiscard]] PassSettings loadPassSettings();

} // namespace tessera

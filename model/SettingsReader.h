// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSettings>
#include <QString>

namespace tessera {

/// Returns tessera.conf in the per-user configuration folder (~/.config/tessera/tessera.conf). The
/// file and its folder may not exist.
[[nodiscard]] QString settingsFilePath();

/// Reads Tessera's settings: each is an environment variable, which wins when it is set and not
/// empty, over a key of the INI file (tessera.conf). A missing or unreadable file has no keys.
class SettingsReader
{
public:
    /// Reads the INI file `file` (default: settingsFilePath()).
    explicit SettingsReader(const QString &file = settingsFilePath());

    /// Returns the variable's value, else the key's value as written in the file (a value with
    /// commas, which QSettings splits into a list, is joined again so that it is checked as
    /// written), else an empty string.
    [[nodiscard]] QString value(const char *environmentVariable, const QString &key) const;

    /// value() for a file name: a relative name from the file is taken relative to the file's
    /// folder; the variable's value is returned as it is.
    [[nodiscard]] QString filePath(const char *environmentVariable, const QString &key) const;

    /// Returns true when `environmentVariable` is set and not empty: it then wins over the file.
    [[nodiscard]] static bool environmentHas(const char *environmentVariable);

    /// Returns the key's value as written in the file, whatever the environment says.
    [[nodiscard]] QString fileValue(const QString &key) const { return fromFile(key); }

    /// Returns true when the file itself has `key`, whatever the environment says.
    [[nodiscard]] bool fileHas(const QString &key) const;

    [[nodiscard]] const QString &fileName() const { return m_fileName; }

private:
    [[nodiscard]] QString fromFile(const QString &key) const;

    QString m_fileName;
    QSettings m_file;
};

} // namespace tessera

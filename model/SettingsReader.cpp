// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/SettingsReader.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessera {

// Looks each setting up in the environment first and then in an INI file opened once by the
// constructor. The file lookups share fromFile(), which undoes the splitting at commas.
QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/tessera.conf");
}

SettingsReader::SettingsReader(const QString &file)
    : m_fileName(file)
    , m_file(file, QSettings::IniFormat)
{
}

QString SettingsReader::fromFile(const QString &key) const
{
    // An unquoted a,b arrives as a list of two, for which toString() would give an empty string.
    const QVariant stored = m_file.value(key);
    return stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(u',') : stored.toString();
}

QString SettingsReader::value(const char *environmentVariable, const QString &key) const
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    return fromEnvironment.isEmpty() ? fromFile(key) : fromEnvironment;
}

QString SettingsReader::filePath(const char *environmentVariable, const QString &key) const
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString configured = fromFile(key);
    // An empty name stays empty, as it would otherwise become the folder itself. With the file in
    // /etc/x, "a.pem" gives /etc/x/a.pem, while an absolute name is kept.
    return configured.isEmpty() ? QString() : QFileInfo(m_fileName).dir().absoluteFilePath(configured);
}

bool SettingsReader::environmentHas(const char *environmentVariable)
{
    return !qEnvironmentVariableIsEmpty(environmentVariable);
}

bool SettingsReader::fileHas(const QString &key) const
{
    // True for a key with an empty value too, which fileValue() cannot tell from a missing one.
    return m_file.contains(key);
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pass/PassFiles.h"

#include <algorithm>

namespace tessera {

// Keeps the files in a vector and looks names up by linear search, which preserves insertion
// order. Construction goes through insert(), so a name repeated in the list keeps its first place
// and takes the last bytes.
PassFiles::PassFiles(std::initializer_list<Entry> entries)
{
    for (const Entry &entry : entries)
        insert(entry.first, entry.second);
}

void PassFiles::insert(const QString &name, const QByteArray &bytes)
{
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [&name](const Entry &entry) { return entry.first == name; });
    if (found != m_entries.end())
        found->second = bytes;
    else
        m_entries.emplace_back(name, bytes);
}

const QByteArray *PassFiles::find(QStringView name) const
{
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [name](const Entry &entry) { return entry.first == name; });
    // The pointer leads into m_entries, so a later insert() that makes the vector grow can leave
    // it dangling.
    return found != m_entries.end() ? &found->second : nullptr;
}

QStringList PassFiles::names() const
{
    QStringList result;
    result.reserve(size());
    for (const Entry &entry : m_entries)
        result.append(entry.first);
    return result;
}

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <utility>
#include <vector>

namespace tessera {

/// The files of one pass: plain file names (no folder part) mapped to their bytes. Names are unique;
/// the files keep the order in which they were first inserted, so the manifest and the archive made
/// from a set are the same on every run.
class PassFiles
{
public:
    using Entry = std::pair<QString, QByteArray>;
    using const_iterator = std::vector<Entry>::const_iterator;

    PassFiles() = default;
    PassFiles(std::initializer_list<Entry> entries);

    /// Stores `bytes` under `name`. A name already present keeps its place and gets the new bytes.
    void insert(const QString &name, const QByteArray &bytes);

    /// Returns the bytes stored under `name`, or nullptr when the set has no such file.
    [[nodiscard]] const QByteArray *find(QStringView name) const;

    /// Returns the file names in order.
    [[nodiscard]] QStringList names() const;

    [[nodiscard]] qsizetype size() const { return qsizetype(m_entries.size()); }
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    [[nodiscard]] const_iterator begin() const { return m_entries.begin(); }
    [[nodiscard]] const_iterator end() const { return m_entries.end(); }
    /// Returns the files in order, as the ZIP writer takes them.
    [[nodiscard]] std::span<const Entry> entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "model/CardStore.h"

#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace tessera {

/// What a command gets: the parsed options, its positional arguments (after the command name), the
/// output streams and the card store of the chosen data folder, opened on first use.
class CommandContext
{
public:
    CommandContext(const QCommandLineParser &parser, QStringList arguments, QTextStream &out, QTextStream &err);

    [[nodiscard]] const QCommandLineParser &parser() const { return m_parser; }
    [[nodiscard]] const QStringList &arguments() const { return m_arguments; }
    [[nodiscard]] QTextStream &out() { return m_out; }
    [[nodiscard]] QTextStream &err() { return m_err; }
    [[nodiscard]] QString dataDirectory() const { return m_dataDirectory; }

    /// Returns the store, loading cards.json on the first call. When cards.json could not be read,
    /// that first call writes one line to err naming the copy that keeps its bytes.
    [[nodiscard]] CardStore &store();

    /// Returns the stored card with the id in `text` (either case). Throws CliError when the text is
    /// not an id (exitUsage) or no card has it (exitFailed).
    [[nodiscard]] CardStyle storedCard(const QString &text);

    /// Throws CliError (exitUsage) unless exactly `count` positional arguments were given.
    void expectArguments(qsizetype count, const QString &usage) const;

    /// Throws CliError (exitFailed) with the store's message when its last save failed.
    void requireSaved();

private:
    const QCommandLineParser &m_parser;
    QStringList m_arguments;
    QTextStream &m_out;
    QTextStream &m_err;
    QString m_dataDirectory;
    std::unique_ptr<CardStore> m_store;
};

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandContext_p.h"

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"
#include "model/DataLocation.h"

namespace tessera {

CommandContext::CommandContext(const QCommandLineParser &parser, QStringList arguments, QTextStream &out,
                               QTextStream &err)
    : m_parser(parser)
    , m_arguments(std::move(arguments))
    , m_out(out)
    , m_err(err)
    , m_dataDirectory(parser.isSet(QStringLiteral("data-dir")) ? parser.value(QStringLiteral("data-dir"))
                                                               : tessera::dataDirectory())
{
}

CardStore &CommandContext::store()
{
    if (!m_store) {
        m_store = std::make_unique<CardStore>(m_dataDirectory);
        // Said on every command that opens the store, until a save replaces the unreadable file.
        if (const QString notice = m_store->keptUnreadableFileNotice(); !notice.isEmpty()) {
            m_err << notice << '\n';
            m_err.flush();
        }
        // Conflict copies of syncing tools are merged as the store loads, and again by a change that
        // finds new ones: each merge is said in one line.
        if (const QString notice = m_store->conflictNotice(); !notice.isEmpty()) {
            m_err << notice << '\n';
            m_err.flush();
        }
        QObject::connect(m_store.get(), &CardStore::conflictCopiesMerged, [this](const QString &notice) {
            m_err << notice << '\n';
            m_err.flush();
        });
        // A change waits for another writer for a while; after a second, it says so.
        QObject::connect(m_store.get(), &CardStore::waitingForAnotherWriter, [this] {
            m_err << QStringLiteral("Alt Tessera scrie acum cardurile; se așteaptă să termine…") << '\n';
            m_err.flush();
        });
    }
    return *m_store;
}

CardStyle CommandContext::storedCard(const QString &text)
{
    const auto id = parseCanonicalUuid(text);
    if (!id)
        throw CliError{exitUsage, QStringLiteral("„%1” nu este un id de card.").arg(text)};
    auto card = store().card(*id);
    if (!card)
        throw CliError{exitFailed, QStringLiteral("Nu există niciun card cu id-ul %1.").arg(text.toUpper())};
    return *card;
}

void CommandContext::expectArguments(qsizetype count, const QString &usage) const
{
    if (m_arguments.size() != count)
        throw CliError{exitUsage, QStringLiteral("Folosire: %1").arg(usage)};
}

void CommandContext::requireSaved()
{
    if (!store().saveError().isEmpty())
        throw CliError{exitFailed, store().saveError()};
}

} // namespace tessera

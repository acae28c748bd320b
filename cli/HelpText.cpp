// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/HelpText_p.h"

#include "cli/CardFieldOptions_p.h"

#include <algorithm>

namespace tessera {

namespace HelpText {
namespace {

// Where the descriptions of the help's two columns start.
constexpr qsizetype descriptionColumn = 27;

// Ends in a space because the form's usage text is appended to it directly.
constexpr QStringView usagePrefix = u"tessera [--data-dir DOSAR] ";

// One line of a two-column list: `left` indented, `text` from the description column, its own line
// breaks continued there. A `left` too wide for its column puts the text on the next line.
QString item(const QString &left, const QString &text)
{
    QString line = QStringLiteral("  ") + left;
    // Keeps at least two spaces between the columns. "list [--json]" makes a line of 15 characters
    // and gets 12 spaces to reach 27; "export --catima FIȘIER.zip" makes 28, so its description
    // starts on the next line. Sizes are UTF-16 units, not displayWidth().
    if (line.size() + 2 > descriptionColumn)
        line += u'\n' + QString(descriptionColumn, u' ');
    else
        line += QString(descriptionColumn - line.size(), u' ');
    // Copies `text` first, because replace() changes the string it is called on.
    return line + QString(text).replace(u'\n', u'\n' + QString(descriptionColumn, u' ')) + u'\n';
}

// Puts all spellings in one row with the value name once, after the last: "-o, --output FIȘIER".
QString optionItem(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString left = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        left += u' ' + option.valueName();
    return item(left, option.description());
}

// The items of the options named in `names`, in the order of commandLineOptions().
QString optionItems(const QStringList &names)
{
    QString text;
    // Loops over the options rather than `names`, so {"o", "output"} gives one row, and a name
    // that matches no option adds nothing.
    for (const QCommandLineOption &option : commandLineOptions()) {
        const QStringList optionNames = option.names();
        if (std::any_of(optionNames.cbegin(), optionNames.cend(),
                        [&names](const QString &name) { return names.contains(name); }))
            text += optionItem(option);
    }
    return text;
}

QString formItems(const CommandEntry &entry)
{
    QString text;
    for (const CommandForm &form : entry.forms)
        text += item(form.usage, form.summary);
    return text;
}

} // namespace

QString general()
{
    // The 10 spaces match the length of "Folosire: ", lining up the second usage line under the
    // first.
    QString text = QStringLiteral("Folosire: ") + usagePrefix + QStringLiteral("COMANDĂ [opțiuni]\n")
        + QString(10, u' ') + QStringLiteral("tessera help [COMANDĂ]\n")
        + QStringLiteral("Fără comandă, pornește aplicația.\n\nComenzi:\n");
    for (const CommandEntry &entry : commandTable())
        text += formItems(entry);
    text += QStringLiteral("\nCâmpuri (add, edit):\n") + optionItems(CardFieldOptions::names());
    text += QStringLiteral("\nImport și export:\n")
        + optionItems({QStringLiteral("password-file"), QStringLiteral("password")});
    text += QStringLiteral("\nSetări: tessera.conf sau variabilele TESSERA_PASS_TYPE_ID, TESSERA_TEAM_ID,\n"
                           "TESSERA_SIGNING_ENDPOINT, TESSERA_SIGNING_SECRET, TESSERA_SIGNING_CA, TESSERA_PASS_CA.\n");
    // Separate calls fix the order of the rows, and --screenshot is written out by hand between
    // them.
    text += QStringLiteral("\nOpțiuni generale:\n") + optionItems({QStringLiteral("data-dir")})
        + item(QStringLiteral("--screenshot DOSAR"),
               QStringLiteral("Fără comandă: salvează în DOSAR capturi ale ecranelor, cu carduri de exemplu."))
        + optionItems({QStringLiteral("help"), QStringLiteral("version")});
    text += QStringLiteral("\nAjutorul unei comenzi, cu toate opțiunile ei: tessera help COMANDĂ sau\n"
                           "tessera COMANDĂ --help.\n"
                           "Stări de ieșire: 0 reușită, 1 operație eșuată, 2 folosire greșită.\n");
    return text;
}

QString command(const CommandEntry &entry)
{
    QString text;
    for (const CommandForm &form : entry.forms) {
        // `text` is empty only for the first form, so later ones, as for wallet, are indented
        // under it.
        text += (text.isEmpty() ? QStringLiteral("Folosire: ") : QString(10, u' ')) + usagePrefix + form.usage + u'\n';
    }
    text += u'\n';
    // A single form already has its usage above, so only the summary follows; several forms need
    // rows that pair each usage with its summary.
    if (entry.forms.size() == 1)
        text += entry.forms.first().summary + u'\n';
    else
        text += formItems(entry);
    // The command's own options come first; a single call would put --data-dir ahead of them.
    text += QStringLiteral("\nOpțiuni:\n") + optionItems(entry.options)
        + optionItems({QStringLiteral("data-dir"), QStringLiteral("help")});
    return text;
}

QString version()
{
    // TESSERA_VERSION must expand to a string literal, since it is joined to its neighbours at
    // compile time.
    return QStringLiteral("tessera " TESSERA_VERSION "\n");
}

} // namespace HelpText

} // namespace tessera

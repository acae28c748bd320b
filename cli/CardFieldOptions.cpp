// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CardFieldOptions_p.h"

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"
#include "cli/InputFile_p.h"
#include "services/importing/LogoCheck.h"

#include <QFileInfo>

#include <algorithm>

namespace tessera {

namespace CardFieldOptions {
namespace {

// Turns command-line options into changes of a card. all() declares the options, names() and
// anyGiven() derive from it which of the given ones concern a card, and apply() writes their
// values into the card. Plain text and colour options are driven by two tables that pair an option
// name with a CardStyle member, while format, gradient and logo have their own branches. Options
// that were not given leave their fields alone, so the same code serves both a new card and an
// edited one.
struct TextField
{
    const char16_t *name;
    QString CardStyle::*field;
};

// Copied to the card as typed. A name here must also be declared in all(), since
// QCommandLineParser reports an undeclared option as not set.
const TextField textFields[] = {
    {u"title", &CardStyle::title},
    {u"organization", &CardStyle::organizationName},
    {u"barcode", &CardStyle::barcodeValue},
};

// Kept apart from the text fields because these values must pass isRgbHex() before they are
// stored.
const TextField colorFields[] = {
    {u"background", &CardStyle::backgroundColorHex},
    {u"background2", &CardStyle::backgroundColorHex2},
    {u"foreground", &CardStyle::foregroundColorHex},
    {u"label", &CardStyle::labelColorHex},
};

QString name(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Exactly "#" and six hexadecimal digits, in either case. The colour codec reads anything (what a
// file holds is never refused), so a typing slip such as "red" would be stored and drawn black.
bool isRgbHex(const QString &text)
{
    // The length test comes first, so front() is never called on an empty string. "#1C1C1E" has 7
    // characters and passes; "#FFF" has 4 and does not.
    if (text.size() != 7 || text.front() != u'#')
        return false;
    // Compares plain ASCII ranges, because QChar's own digit test also accepts digits of other
    // scripts.
    return std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    });
}

} // namespace

// An entry with a third string takes a value; those without one (gradient, no-gradient, no-logo)
// are plain switches.
QList<QCommandLineOption> all()
{
    return {
        {name(u"title"), QStringLiteral("Titlul cardului."), QStringLiteral("TEXT")},
        {name(u"organization"), QStringLiteral("Organizația care emite cardul."), QStringLiteral("TEXT")},
        {name(u"barcode"), QStringLiteral("Valoarea codului de bare."), QStringLiteral("TEXT")},
        {name(u"format"), QStringLiteral("qr, pdf417, aztec sau code128."), QStringLiteral("FORMAT")},
        {name(u"background"), QStringLiteral("Culoarea de fundal. Culorile se dau ca #RRGGBB, de exemplu #1C1C1E."),
         QStringLiteral("CULOARE")},
        {name(u"background2"), QStringLiteral("A doua culoare a gradientului."), QStringLiteral("CULOARE")},
        {name(u"gradient"), QStringLiteral("Fundal în gradient.")},
        {name(u"no-gradient"), QStringLiteral("Fundal dintr-o singură culoare.")},
        {name(u"foreground"), QStringLiteral("Culoarea textului."), QStringLiteral("CULOARE")},
        {name(u"label"), QStringLiteral("Culoarea etichetelor din pass."), QStringLiteral("CULOARE")},
        {name(u"logo"), QStringLiteral("Imaginea folosită ca logo."), QStringLiteral("FIȘIER")},
        {name(u"no-logo"), QStringLiteral("Șterge logoul.")},
    };
}

// Derived from all(), so a newly declared option is counted by anyGiven() without a second list to
// maintain.
QStringList names()
{
    QStringList result;
    for (const QCommandLineOption &option : all())
        result += option.names();
    return result;
}

bool anyGiven(const QCommandLineParser &parser)
{
    const QStringList fields = names();
    // Holds each option found on the command line, also those that are no card field, such as
    // data-dir; hence the comparison with the field names.
    const QStringList given = parser.optionNames();
    return std::any_of(given.cbegin(), given.cend(), [&fields](const QString &name) { return fields.contains(name); });
}

// Fields are written one after another, so an exception can leave the card partly changed: with a
// good --title and a bad --label, the title is already set. Callers should pass a copy and store
// it only after this returns, as the add and edit commands do.
void apply(const QCommandLineParser &parser, CardStyle &card)
{
    for (const TextField &text : textFields) {
        // An option given with an empty value counts as set, so it clears the field.
        if (parser.isSet(name(text.name)))
            card.*text.field = parser.value(name(text.name));
    }
    for (const TextField &color : colorFields) {
        if (!parser.isSet(name(color.name)))
            continue;
        const QString value = parser.value(name(color.name));
        if (!isRgbHex(value))
            throw CliError{exitUsage,
                           QStringLiteral("Culoarea „%1” dată cu --%2 nu are forma #RRGGBB (de exemplu #1C1C1E).")
                               .arg(value, name(color.name))};
        // Stored in upper case, so "#1c1c1e" and "#1C1C1E" give the same text.
        card.*color.field = value.toUpper();
    }
    if (parser.isSet(QStringLiteral("format"))) {
        const QString value = parser.value(QStringLiteral("format"));
        const auto format = BarcodeFormats::fromShortName(value);
        if (!format)
            throw CliError{
                exitUsage,
                QStringLiteral("Format necunoscut: „%1”. Folosește qr, pdf417, aztec sau code128.").arg(value)};
        card.barcodeFormat = *format;
    }
    const bool gradient = parser.isSet(QStringLiteral("gradient"));
    const bool noGradient = parser.isSet(QStringLiteral("no-gradient"));
    if (gradient && noGradient)
        throw CliError{exitUsage, QStringLiteral("--gradient și --no-gradient nu pot fi folosite împreună.")};
    // With the contradiction ruled out, at most one is set: --gradient stores true, --no-gradient
    // stores false, and with neither the card keeps its setting.
    if (gradient || noGradient)
        card.useGradient = gradient;

    const bool logo = parser.isSet(QStringLiteral("logo"));
    // Tested before the file is touched, so contradicting options are reported as a usage error
    // even when the path is bad.
    if (logo && parser.isSet(QStringLiteral("no-logo")))
        throw CliError{exitUsage, QStringLiteral("--logo și --no-logo nu pot fi folosite împreună.")};
    if (logo) {
        const QString path = parser.value(QStringLiteral("logo"));
        // A file far too large to be a logo is refused before it is read.
        if (const LogoCheck::Result checked = LogoCheck::checkSize(QFileInfo(path).size()); !checked.kept())
            throw CliError{exitFailed,
                           QStringLiteral("Fișierul logo „%1” nu a fost folosit: %2.").arg(path, checked.reason)};
        QByteArray bytes = readInputFile(path, QStringLiteral("Fișierul logo „%1” nu poate fi citit: %2."));
        // The same rule as for an imported logo: a picture of sane size, or the card keeps its own.
        if (const LogoCheck::Result checked = LogoCheck::check(bytes); !checked.kept())
            throw CliError{exitFailed,
                           QStringLiteral("Fișierul logo „%1” nu a fost folosit: %2.").arg(path, checked.reason)};
        // Reached only after both checks have passed, so a refused file leaves the earlier logo in
        // place.
        card.logoImageData = std::move(bytes);
    } else if (parser.isSet(QStringLiteral("no-logo"))) {
        // Leaves the field without a value, which differs from holding an empty byte array.
        card.logoImageData.reset();
    }
}

} // namespace CardFieldOptions

} // namespace tessera

#include "cli/CardFieldOptions_p.h"

#include "cli/CliError_p.h"
#include "cli/CommandLine.h"
#include "cli/InputFile_p.h"

namespace tessera {

namespace CardFieldOptions {
namespace {

struct TextField
{
    const char16_t *name;
    QString CardStyle::*field;
};

const TextField textFields[] = {
    {u"title", &CardStyle::title},
    {u"organization", &CardStyle::organizationName},
    {u"barcode", &CardStyle::barcodeValue},
    {u"background", &CardStyle::backgroundColorHex},
    {u"background2", &CardStyle::backgroundColorHex2},
    {u"foreground", &CardStyle::foregroundColorHex},
    {u"label", &CardStyle::labelColorHex},
};

QString name(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

QList<QCommandLineOption> all()
{
    return {
        {name(u"title"), QStringLiteral("Titlul cardului."), QStringLiteral("text")},
        {name(u"organization"), QStringLiteral("Organizația care emite cardul."), QStringLiteral("text")},
        {name(u"barcode"), QStringLiteral("Valoarea codului de bare."), QStringLiteral("text")},
        {name(u"format"), QStringLiteral("Formatul codului: qr, pdf417, aztec sau code128."), QStringLiteral("format")},
        {name(u"background"), QStringLiteral("Culoarea de fundal, #RRGGBB."), QStringLiteral("culoare")},
        {name(u"background2"), QStringLiteral("A doua culoare a gradientului, #RRGGBB."), QStringLiteral("culoare")},
        {name(u"gradient"), QStringLiteral("Fundal în gradient.")},
        {name(u"no-gradient"), QStringLiteral("Fundal dintr-o singură culoare.")},
        {name(u"foreground"), QStringLiteral("Culoarea textului, #RRGGBB."), QStringLiteral("culoare")},
        {name(u"label"), QStringLiteral("Culoarea etichetelor din pass, #RRGGBB."), QStringLiteral("culoare")},
        {name(u"logo"), QStringLiteral("Fișierul imagine folosit ca logo."), QStringLiteral("fișier")},
        {name(u"no-logo"), QStringLiteral("Șterge logoul.")},
    };
}

QStringList names()
{
    QStringList result;
    for (const QCommandLineOption &option : all())
        result += option.names();
    return result;
}

void apply(const QCommandLineParser &parser, CardStyle &card)
{
    for (const TextField &text : textFields) {
        if (parser.isSet(name(text.name)))
            card.*text.field = parser.value(name(text.name));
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
    if (gradient || noGradient)
        card.useGradient = gradient;

    const bool logo = parser.isSet(QStringLiteral("logo"));
    if (logo && parser.isSet(QStringLiteral("no-logo")))
        throw CliError{exitUsage, QStringLiteral("--logo și --no-logo nu pot fi folosite împreună.")};
    if (logo) {
        card.logoImageData = readInputFile(parser.value(QStringLiteral("logo")),
                                           QStringLiteral("Fișierul logo „%1” nu poate fi citit."));
    } else if (parser.isSet(QStringLiteral("no-logo"))) {
        card.logoImageData.reset();
    }
}

} // namespace CardFieldOptions

} // namespace tessera

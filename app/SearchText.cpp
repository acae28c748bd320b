#include "app/SearchText.h"

#include <QRegularExpression>

namespace tessera {

namespace SearchText {

QString fold(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        folded.append(c);
    }
    return folded.toCaseFolded();
}

QStringList terms(QStringView query)
{
    return fold(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

bool matches(const CardStyle &card, const QStringList &terms)
{
    if (terms.isEmpty())
        return true;
    const QString haystack = fold(card.title) + u'\n' + fold(card.organizationName) + u'\n' + fold(card.barcodeValue);
    for (const QString &term : terms) {
        if (!haystack.contains(term))
            return false;
    }
    return true;
}

} // namespace SearchText

} // namespace tessera

// SPDX-FileCopyrightText: 2026 Tessera contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "model/FoldedText.h"

namespace tessera {

// Splits accented letters into base letter and marks, drops the marks, and folds case last, over
// the whole string.
QString foldedText(QStringView text)
{
    // The compatibility form also unifies variants: the single character "ﬁ" becomes "fi".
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

} // namespace tessera

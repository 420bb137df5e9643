#include "core/utils/safe_file_name.h"

#include <algorithm>

namespace korvo::safe_file_name {

QString stem(const QString &text)
{
    QString out;
    bool pendingGap = false;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) {
            if (pendingGap && !out.isEmpty() && !out.endsWith(QLatin1Char('_')) && c != QLatin1Char('_')) {
                out.append(QLatin1Char('_'));
            }
            pendingGap = false;
            out.append(c);
        } else {
            pendingGap = true;
        }
    }
    while (out.startsWith(QLatin1Char('_'))) {
        out.remove(0, 1);
    }
    while (out.endsWith(QLatin1Char('_'))) {
        out.chop(1);
    }
    return out.isEmpty() ? QStringLiteral("export") : out;
}

QString fileName(const QString &text)
{
    // Only a plain suffix after the last dot counts as the extension.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : text.mid(dot + 1);
    const bool plain = !extension.isEmpty()
        && std::all_of(extension.cbegin(), extension.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    if (!plain) {
        return stem(text);
    }
    return stem(text.left(dot)) + QLatin1Char('.') + extension;
}

} // namespace korvo::safe_file_name

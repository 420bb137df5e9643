#include "database/daos/catalog/search_tokens.h"

#include <QRegularExpression>

namespace korvo::db::search_tokens {

QStringList searchTokens(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.trimmed().split(whitespace, Qt::SkipEmptyParts);
}

SqlExpression allTokensLike(const QString &text, const QStringList &columns)
{
    const QStringList tokens = searchTokens(text);
    if (tokens.isEmpty() || columns.isEmpty()) {
        return SqlExpression { QStringLiteral("1"), {} };
    }
    SqlExpression out;
    for (const QString &token : tokens) {
        QString escaped = token;
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        const QString pattern = QLatin1Char('%') + escaped + QLatin1Char('%');
        QString any;
        for (const QString &column : columns) {
            any += (any.isEmpty() ? QString() : QStringLiteral(" OR ")) + column
                + QStringLiteral(" LIKE ? ESCAPE '\\'");
            out.args.emplace_back(pattern);
        }
        out.sql += (out.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + QLatin1Char('(') + any
            + QLatin1Char(')');
    }
    return out;
}

} // namespace korvo::db::search_tokens

#include "database/daos/catalog/search_tokens.h"

#include <QRegularExpression>
#include <algorithm>

namespace korvo::db::search_tokens {

namespace {
namespace search_tokens_cpp {

// "%token%" with the token's own wildcards (and the escape itself) made literal.
QString containsPattern(const QString &token)
{
    QString escaped = token;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace search_tokens_cpp
} // namespace

QStringList searchTokens(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    return text.trimmed().split(whitespace, Qt::SkipEmptyParts);
}

SqlExpression allTokensLike(const QString &text, const QStringList &columns)
{
    const TokensSql built = allTokensLikeSql(text, columns);
    if (built.condition.isEmpty() || columns.isEmpty()) {
        return SqlExpression { QStringLiteral("1"), {} };
    }
    SqlExpression out { built.condition, {} };
    out.args.reserve(built.args.size());
    for (const QString &arg : built.args) {
        out.args.emplace_back(arg);
    }
    return out;
}

TokensSql allTokensLikeSql(const QString &text, const QStringList &columns)
{
    TokensSql out;
    if (columns.isEmpty()) {
        return out;
    }
    for (const QString &token : searchTokens(text)) {
        const QString pattern = search_tokens_cpp::containsPattern(token);
        QString any;
        for (const QString &column : columns) {
            any += (any.isEmpty() ? QString() : QStringLiteral(" OR ")) + column
                + QStringLiteral(" LIKE ? ESCAPE '\\'");
            out.args.append(pattern);
        }
        out.condition += (out.condition.isEmpty() ? QString() : QStringLiteral(" AND ")) + QLatin1Char('(')
            + any + QLatin1Char(')');
    }
    return out;
}

bool matchesAllTokens(const QString &text, const std::vector<std::optional<QString>> &entries)
{
    QStringList haystacks;
    for (const std::optional<QString> &entry : entries) {
        if (entry) {
            haystacks.append(entry->toLower());
        }
    }
    const QStringList tokens = searchTokens(text.toLower());
    return std::all_of(tokens.cbegin(), tokens.cend(), [&haystacks](const QString &token) {
        return std::any_of(haystacks.cbegin(), haystacks.cend(),
            [&token](const QString &entry) { return entry.contains(token); });
    });
}

} // namespace korvo::db::search_tokens

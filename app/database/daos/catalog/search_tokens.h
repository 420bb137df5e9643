#pragma once

#include "database/connection/sql_value.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace korvo::db::search_tokens {

// The words of a search text: trimmed, split at every run of white space, no empty pieces.
QStringList searchTokens(const QString &text);

// Every token must occur in at least one of `columns` (any token in any column): the AND over
// the tokens of the OR over the columns of "column LIKE '%token%'". The token is bound and
// its '%', '_' and '\' match themselves. No token: the constant true.
SqlExpression allTokensLike(const QString &text, const QStringList &columns);

// The same condition as text for hand-written paged queries, with one argument per token and
// column. `columns` may be any SQL expression of the program's own. No token: an empty
// condition and no arguments (callers append it after " AND " only for a non-blank query).
struct TokensSql {
    QString condition {};
    QStringList args {};
};
TokensSql allTokensLikeSql(const QString &text, const QStringList &columns);

// In memory: every token of the lower-cased query is a substring of at least one lower-cased
// entry; absent entries are skipped. No token: true.
bool matchesAllTokens(const QString &text, const std::vector<std::optional<QString>> &entries);

} // namespace korvo::db::search_tokens

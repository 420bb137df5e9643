#pragma once

#include "database/connection/sql_value.h"

#include <QStringList>

namespace korvo::db::search_tokens {

// The words of a search text: trimmed, split at every run of white space, no empty pieces.
QStringList searchTokens(const QString &text);

// Every token must occur in at least one of `columns` (any token in any column): the AND over
// the tokens of the OR over the columns of "column LIKE '%token%'". The token is bound and
// its '%', '_' and '\' match themselves. No token: the constant true.
SqlExpression allTokensLike(const QString &text, const QStringList &columns);

} // namespace korvo::db::search_tokens

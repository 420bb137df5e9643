#pragma once

#include "database/connection/connection.h"

#include <QStringList>

namespace korvo::test {

// Each row of the query with its cells joined by "|"; NULL reads "null".
inline QStringList rowsAsText(db::Connection &c, const QString &query)
{
    QStringList out;
    for (const db::ResultRow &r : c.select(query)) {
        QStringList cells;
        for (int i = 0; i < r.size(); ++i) {
            cells.append(db::isNull(r.at(i)) ? QStringLiteral("null") : r.textValue(r.labels().at(i)));
        }
        out.append(cells.join(u'|'));
    }
    return out;
}

} // namespace korvo::test

#pragma once

#include "database/tables/money_tables.h"
#include "database/tables/sales_documents.h"

#include <QHash>
#include <QString>
#include <vector>

namespace korvo::db {
class AppDatabase;
}

namespace korvo::cheque_statement_lines {

// The party's papers whose value was given back (above 0.005). Inside a database block.
std::vector<db::Cheque> chequesGivenBack(db::AppDatabase &database, const QString &partyType, qint64 partyId);

// Takes what the papers gave back off the invoices' settled amounts (invoice currency).
// `direction` is the statement's: "in" for customers, "out" for suppliers.
void releaseSettlements(QHash<QString, double> &settled, const std::vector<db::Cheque> &cheques,
    const std::vector<db::Invoice> &invoices, const QString &direction);

} // namespace korvo::cheque_statement_lines

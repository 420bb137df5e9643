#pragma once

#include "database/tables/people_admin.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvo::printing {

struct InvoiceDocument;

// The invoice as a plain-text message (a chat message when no link can be made). Amounts are
// shortest decimal texts with a point ("1250.0"), quantities drop ".0" and keep at most three
// decimals. `now` stamps the last line. On the UI thread only (texts are translated).
QString buildInvoiceText(
    const InvoiceDocument &invoice, const std::optional<db::CompanySetting> &company, const QDateTime &now);

} // namespace korvo::printing

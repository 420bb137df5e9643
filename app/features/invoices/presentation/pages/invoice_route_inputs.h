#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QString>
#include <QVariantMap>
#include <any>
#include <optional>

namespace korvo {

// What the cart and checkout routes carry from the picker, the cart or an invoice's edit and
// return actions.
struct InvoiceRouteInputs {
    InvoiceTypeModel type = InvoiceTypeModel::Sale;
    bool isEdit = false;
    QString invoiceId;
    // The invoice a return is made of; an empty text counts as none.
    std::optional<QString> sourceInvoiceId;
    std::optional<qint64> customerId;

    // The extra map handed on to the picker and the checkout.
    QVariantMap extra(bool withSource) const;
    // The route's inputs: the type in any letter case (none when it names no type), then the
    // extra map when one was passed.
    static std::optional<InvoiceRouteInputs> of(const QString &typeText, const std::any &extra);
};

} // namespace korvo

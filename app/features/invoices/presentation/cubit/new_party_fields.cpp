#include "features/invoices/presentation/cubit/new_party_fields.h"

namespace korvo {

namespace {

std::optional<QString> newPartyOptionalText(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace

NewPartyErrors checkNewParty(NewPartyKind kind, const NewPartyInput &input)
{
    NewPartyErrors errors;
    if (input.name.trimmed().isEmpty()) {
        errors.name = kind == NewPartyKind::Customer ? QStringLiteral("please_enter_customer_name")
                                                     : QStringLiteral("please_enter_supplier_name");
    }
    if (input.phone.trimmed().isEmpty())
        errors.phone = QStringLiteral("please_enter_phone");
    return errors;
}

NewCustomerFields newCustomerFields(const NewPartyInput &input)
{
    NewCustomerFields fields;
    fields.name = input.name.trimmed();
    fields.phone = input.phone.trimmed();
    fields.address = newPartyOptionalText(input.address);
    return fields;
}

NewSupplierFields newSupplierFields(const NewPartyInput &input)
{
    NewSupplierFields fields;
    fields.name = input.name.trimmed();
    fields.phone = input.phone.trimmed();
    fields.companyName = newPartyOptionalText(input.companyName);
    fields.address = newPartyOptionalText(input.address);
    return fields;
}

} // namespace korvo

#pragma once

#include <QString>
#include <optional>

namespace korvo {

// A new customer as the add-party dialogs hand it over: texts trimmed, the address absent when
// blank.
struct NewCustomerFields {
    QString name;
    QString phone;
    std::optional<QString> address;
};

// A new supplier, the same way: company name and address absent when blank.
struct NewSupplierFields {
    QString name;
    QString phone;
    std::optional<QString> companyName;
    std::optional<QString> address;
};

// The texts of an add-party form as typed.
struct NewPartyInput {
    QString name;
    QString phone;
    QString companyName;
    QString address;
};

enum class NewPartyKind { Customer, Supplier };

// Translation keys of the fields that fail their check; a field that passes has none.
struct NewPartyErrors {
    std::optional<QString> name;
    std::optional<QString> phone;
    bool ok() const { return !name && !phone; }
};

// The checks of the add-party forms, the phone and the desktop dialogs alike: a name and a
// phone are required (blank or only spaces is missing); nothing else is checked.
NewPartyErrors checkNewParty(NewPartyKind kind, const NewPartyInput &input);
NewCustomerFields newCustomerFields(const NewPartyInput &input);
NewSupplierFields newSupplierFields(const NewPartyInput &input);

} // namespace korvo

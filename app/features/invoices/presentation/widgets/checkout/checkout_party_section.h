#pragma once

#include "features/invoices/data/models/invoice_kinds.h"

#include <QAbstractButton>
#include <QHash>
#include <QVariant>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace korvo {

class InvoiceCreationCubit;
class KorvoLabel;
class KorvoSearchableDropdown;
class KorvoSelect;
class LockedCustomerCard;
struct InvoiceCreationDataLoaded;

// One payment method of the checkout's grid: its icon over its name, filled while chosen.
class PaymentMethodTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaymentMethodTile(InvoicePaymentMethod method, QWidget *parent = nullptr);
    InvoicePaymentMethod method() const { return m_method; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InvoicePaymentMethod m_method;
    bool m_selected = false;
};

// Who the invoice is for and how it is paid: the customer (sales, their returns and
// quotations) or the supplier (purchases and their returns), the payment method with the
// split switch, and the cash vault. Shows the form's loaded state and hands every choice back.
class CheckoutPartySection : public QWidget {
    Q_OBJECT
public:
    CheckoutPartySection(
        std::shared_ptr<InvoiceCreationCubit> form, InvoiceTypeModel type, QWidget *parent = nullptr);

    // Sales, sale returns and quotations name a customer; purchases and their returns a supplier.
    static bool showsCustomer(InvoiceTypeModel type);
    // Runs the field checks (a vault is chosen) and shows their messages.
    bool validate();
    // The value of the customer drop-down's walk-in entry.
    static QVariant walkIn();
    // Whether a party drop-down entry stays for the search text: the walk-in entry
    // when the text is part of its name or of the words for a customer; a party (or the add
    // entry, -1) when its lower-cased name contains the lower-cased text.
    static bool entryMatches(const QVariant &value, const QString &search,
        const QHash<qint64, QString> &names, const QString &walkInName);

    // The customer or supplier drop-down; null on the locked card and before loading.
    KorvoSearchableDropdown *partyDropdown() const { return m_dropdown; }
    LockedCustomerCard *lockedCard() const { return m_locked; }

    QList<PaymentMethodTile *> methodTiles() const { return m_tiles; }
    QAbstractButton *splitTile() const { return m_split; }
    KorvoSelect *vaultSelect() const { return m_vault; }
    QWidget *partyBlock() const { return m_partyBlock; }
    KorvoLabel *supplierMissing() const { return m_supplierMissing; }

private:
    void render();
    void renderLoaded(const InvoiceCreationDataLoaded &loaded);
    QWidget *buildPartyBlock(const InvoiceCreationDataLoaded &loaded);
    QWidget *buildCustomerChoice(const InvoiceCreationDataLoaded &loaded);
    QWidget *buildSupplierChoice(const InvoiceCreationDataLoaded &loaded);
    void chooseCustomer(const QVariant &value);
    void chooseSupplier(const QVariant &value);
    // The customer's price memory fixes the customer before the cart: it cannot change here.
    bool customerLocked() const;
    QWidget *buildPaymentBlock(const InvoiceCreationDataLoaded &loaded);
    QWidget *buildVaultBlock(const InvoiceCreationDataLoaded &loaded);
    void clear();

    std::shared_ptr<InvoiceCreationCubit> m_form;
    InvoiceTypeModel m_type;
    QVBoxLayout *m_column;
    QWidget *m_partyBlock = nullptr;
    KorvoLabel *m_supplierMissing = nullptr;
    KorvoSearchableDropdown *m_dropdown = nullptr;
    LockedCustomerCard *m_locked = nullptr;
    QList<PaymentMethodTile *> m_tiles;
    QAbstractButton *m_split = nullptr;
    KorvoSelect *m_vault = nullptr;
    // The vault message shows once the form has been validated.
    bool m_validated = false;
};

} // namespace korvo

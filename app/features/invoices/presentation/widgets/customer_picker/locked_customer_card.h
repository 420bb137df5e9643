#pragma once

#include "database/tables/people_parties.h"

#include <QWidget>
#include <optional>

namespace korvo {

class CurrencyText;
class KorvoLabel;
class PartyAvatar;

// The customer of a sale that was chosen before the products and now stays: avatar, name,
// phone, the signed balance (red when owed, green as credit) and the lock hint. No action.
class LockedCustomerCard : public QWidget {
    Q_OBJECT
public:
    explicit LockedCustomerCard(const std::optional<db::Customer> &customer, QWidget *parent = nullptr);

    QString nameText() const;
    // Null for an empty phone.
    KorvoLabel *phone() const { return m_phone; }
    // Null for a zero balance.
    CurrencyText *balance() const { return m_balance; }
    QString hintText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoLabel *m_name;
    KorvoLabel *m_phone = nullptr;
    CurrencyText *m_balance = nullptr;
    KorvoLabel *m_hint;
};

} // namespace korvo

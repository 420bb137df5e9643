#pragma once

#include "core/party/party_activity.h"
#include "design/foundation/korvo_icons.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

namespace korvo {

class KorvoLabel;
class CurrencyText;

// The texts and tour ids of the balance card; the texts come translated from the caller.
struct PartyLedgerLabels {
    QString owesYou;
    QString youOwe;
    QString receive;
    QString pay;
    QString cardTourId;
    QString receiveTourId;
    QString payTourId;

    static PartyLedgerLabels customer();
    static PartyLedgerLabels supplier();
};

// Open invoices and the part of a balance on account (total minus invoices).
struct PartyBalanceBreakdown {
    double totalBalance = 0;
    double invoicesAmount = 0;
    int invoiceCount = 0;
};

// Draws a balance breakdown; the receipts feature registers it. While nobody does, the card
// shows no breakdown.
class BalanceBreakdownViews {
public:
    virtual ~BalanceBreakdownViews() = default;
    virtual QWidget *create(const PartyBalanceBreakdown &breakdown, bool supplierSide, bool onDarkBackground,
        bool showTotalRow, QWidget *parent)
        = 0;
};

// The pill at the top of the card: who owes whom, or a clear balance.
class LedgerDirectionPill : public QWidget {
    Q_OBJECT
public:
    LedgerDirectionPill(
        PartyLedgerDirection direction, const PartyLedgerLabels &labels, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QColor dotColor() const { return m_dot; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_dot;
};

// A labelled money total on the card; "—" while the amount is unknown.
class LedgerTotal : public QWidget {
    Q_OBJECT
public:
    LedgerTotal(
        KorvoIcon icon, const QString &label, std::optional<double> amount, QWidget *parent = nullptr);
    // "—" when unknown, else the formatted amount (empty until it is formatted).
    QString amountText() const;

private:
    KorvoLabel *m_dash = nullptr;
    CurrencyText *m_amount = nullptr;
};

// The two buttons of the card: primary is white on the dark card, the other outlined.
class LedgerButton : public QAbstractButton {
    Q_OBJECT
public:
    LedgerButton(const QString &label, KorvoIcon icon, bool primary, QWidget *parent = nullptr);
    bool isPrimary() const { return m_primary; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    bool m_primary;
};

// The dark balance card of a customer's or supplier's details.
class PartyLedgerCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        double balance = 0;
        bool supplierSide = false;
        bool showBalances = true;
        std::optional<PartyActivitySummary> summary; // none while receipts load
        PartyLedgerLabels labels;
        std::optional<PartyBalanceBreakdown> breakdown;
        std::function<void()> onReceive;
        std::function<void()> onPay;
    };
    explicit PartyLedgerCard(Options options, QWidget *parent = nullptr);

    // Null while balances are hidden.
    LedgerDirectionPill *pill() const { return m_pill; }
    // "••••" while balances are hidden, else the formatted absolute balance.
    QString amountText() const;
    LedgerTotal *received() const { return m_received; }
    LedgerTotal *paid() const { return m_paid; }
    LedgerButton *receiveButton() const { return m_receive; }
    LedgerButton *payButton() const { return m_pay; }
    // The breakdown box, or null.
    QWidget *breakdownBox() const { return m_breakdown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LedgerDirectionPill *m_pill = nullptr;
    KorvoLabel *m_hidden = nullptr;
    CurrencyText *m_amount = nullptr;
    LedgerTotal *m_received;
    LedgerTotal *m_paid;
    LedgerButton *m_receive;
    LedgerButton *m_pay;
    QWidget *m_breakdown = nullptr;
};

} // namespace korvo

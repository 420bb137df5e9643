#pragma once

#include "database/tables/money_tables.h"
#include "features/invoices/data/models/invoice_payment_line.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace korvo {

class KorvoButton;
class KorvoLabel;
class KorvoSegmented;
class KorvoSelect;
class KorvoTextField;
class SplitPaymentCubit;

// One tender line: its number, method and vault choices, and its amount. The amount field
// keeps the cashier's typing ("12," stays) and follows changes made from outside.
class SplitPaymentLineCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        InvoicePaymentLine line;
        // 0-based; shown as position + 1.
        int position = 0;
        std::vector<db::CashVault> vaults;
        bool showMethod = false;
        bool showVault = false;
        bool removable = false;
        // The dialog's open rest, rounded to cents; negative when overpaid.
        double remaining = 0;
        // The last line takes the focus when it is new.
        bool autofocus = false;
    };
    SplitPaymentLineCard(SplitPaymentCubit &cubit, Inputs inputs, std::function<void()> confirmIfReady,
        QWidget *parent = nullptr);

    // The card drawn again for the same line (a new state).
    void update(Inputs inputs);
    const QString &lineId() const { return m_in.line.id; }

    KorvoTextField *amountField() const { return m_amount; }
    KorvoButton *removeButton() const { return m_remove; }
    KorvoButton *remainderButton() const { return m_fill; }
    KorvoSegmented *methodPicker() const { return m_method; }
    KorvoSelect *vaultPicker() const { return m_vault; }
    KorvoLabel *title() const { return m_title; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    SplitPaymentCubit &m_cubit;
    Inputs m_in;
    std::function<void()> m_confirmIfReady;
    KorvoLabel *m_title = nullptr;
    KorvoButton *m_remove = nullptr;
    KorvoSegmented *m_method = nullptr;
    KorvoSelect *m_vault = nullptr;
    KorvoTextField *m_amount = nullptr;
    KorvoButton *m_fill = nullptr;
    bool m_focused = false;
};

// A method's label in the picker; bank is shortened where the picker is narrow.
QString tenderLabel(InvoicePaymentMethod method, bool narrow);

} // namespace korvo

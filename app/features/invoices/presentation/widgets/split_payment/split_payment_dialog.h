#pragma once

#include "database/tables/money_tables.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

class CurrencyText;
class KorvoButton;
class KorvoLabel;
class KorvoModal;
class SplitPaymentLineCard;

// What the checkout hands the split dialog.
struct SplitPaymentRequest {
    // Lines may use different methods / vaults: without it, no picker for that choice.
    bool splitMethods = false;
    bool splitVaults = false;
    // The checkout's method and vault: new lines start from them.
    InvoicePaymentMethod method = InvoicePaymentMethod::Cash;
    std::optional<qint64> vaultId;
    bool hasParty = false;
    // The party's balance before this invoice.
    double balanceBefore = 0;
    double total = 0;
    // Lines to start from (an edit, a tender split before); none starts with one line.
    std::optional<PaymentLines> initial;
    InvoiceTypeModel invoiceType = InvoiceTypeModel::Sale;
    std::vector<db::CashVault> vaults;
};

// Takes one payment in several tenders. It draws its `SplitPaymentCubit` on every state.
class SplitPaymentDialog : public QWidget {
    Q_OBJECT
public:
    SplitPaymentDialog(std::shared_ptr<SplitPaymentCubit> cubit, const SplitPaymentRequest &request,
        QWidget *parent = nullptr);
    ~SplitPaymentDialog() override;

    SplitPaymentCubit &cubit() const { return *m_cubit; }
    // Confirms only a tender that may stand (`canConfirm`).
    void confirmIfReady();

    QList<SplitPaymentLineCard *> cards() const { return m_cards; }
    KorvoButton *addLineButton() const { return m_addLine; }
    KorvoButton *confirmButton() const { return m_confirm; }
    KorvoButton *cancelButton() const { return m_cancel; }
    // The status line under the lines, as shown.
    QString summaryText() const;
    CurrencyText *remainingText() const { return m_remaining; }
    QColor remainingColor() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void accepted(const korvo::SplitPaymentResult &result);
    void cancelled();

private:
    void render(const SplitPaymentState &state);
    void syncCards(const SplitPaymentState &state);

    std::shared_ptr<SplitPaymentCubit> m_cubit;
    SplitPaymentRequest m_request;
    QWidget *m_header = nullptr;
    CurrencyText *m_total = nullptr;
    CurrencyText *m_paid = nullptr;
    CurrencyText *m_remaining = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_lines = nullptr;
    QList<SplitPaymentLineCard *> m_cards;
    KorvoButton *m_addLine = nullptr;
    QWidget *m_summary = nullptr;
    KorvoButton *m_cancel = nullptr;
    KorvoButton *m_confirm = nullptr;
};

// Opens the dialog with a fresh state holder (closed with it); a tap outside does not close
// it. `onResult` gets the confirmed tender, or none after cancel.
KorvoModal *openSplitPaymentDialog(QWidget *anchor, const SplitPaymentRequest &request,
    std::function<void(std::optional<SplitPaymentResult>)> onResult);

// The same, awaited.
QCoro::Task<std::optional<SplitPaymentResult>> showSplitPaymentDialog(
    QWidget *anchor, SplitPaymentRequest request);

} // namespace korvo

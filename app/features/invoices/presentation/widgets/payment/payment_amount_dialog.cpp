#include "features/invoices/presentation/widgets/payment/payment_amount_dialog.h"

#include "core/localisation/translator.h"
#include "core/permissions/user_access_scope.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/data/services/invoice_service.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace payment_amount_dialog_cpp {

// A rounded tinted box whose colours are read at paint time (theme switches, live status).
class TintBox : public QWidget {
public:
    using Colors = std::function<std::pair<QColor, QColor>()>;
    TintBox(Colors colors, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_colors(std::move(colors))
    {
    }
    void setColors(Colors colors)
    {
        m_colors = std::move(colors);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto [fill, border] = m_colors();
        korvo_ui::paintBox(painter, QRectF(rect()), 12, fill, border);
    }

private:
    Colors m_colors;
};

KorvoLabel *captionLabel(const QString &text)
{
    return new KorvoLabel(
        text, [] { return KorvoText::body().withColor(KorvoColors::ink2()).withWeight(600); });
}

// "customer_balance:" and friends: a caption and a money figure on one row.
QHBoxLayout *figureRow(const QString &caption, CurrencyText *amount)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(captionLabel(caption));
    row->addStretch(1);
    row->addWidget(amount);
    return row;
}

bool worksVan()
{
    const auto limits = UserAccessScope::current().limits();
    return limits && limits->vanWarehouse.has_value();
}

StoredPaymentReader registryReader()
{
    return [](QString invoiceId) -> QCoro::Task<std::optional<PaymentAmountStored>> {
        InvoiceService &service = di::sl().get<InvoiceService>();
        auto reading = service.getInvoiceById(invoiceId);
        const std::optional<db::Invoice> invoice = co_await std::move(reading);
        if (!invoice) {
            co_return std::nullopt;
        }
        auto readingPart = service.paidPartOf(invoiceId);
        const InvoicePaidPart part = co_await std::move(readingPart);
        PaymentAmountStored stored;
        stored.total = invoice->totalAmount.value_or(0);
        stored.paid = invoice->paidAmount.value_or(0);
        stored.discount = invoice->discount.value_or(0);
        stored.deferred = invoice->paymentType.value_or(QString()) == QStringLiteral("deferred");
        stored.collectedSince = part.collectedSince;
        stored.paidBy = part.paidBy;
        co_return stored;
    };
}

} // namespace payment_amount_dialog_cpp
} // namespace

PaymentAmountDialog::PaymentAmountDialog(const PaymentAmountRequest &request, bool vanUser, QWidget *parent)
    : QWidget(parent)
    , m_form(PaymentAmountForm::Inputs { request.total, request.customerBalance, request.invoiceType,
          request.isEdit && !request.invoiceId.isEmpty(), vanUser })
{
    namespace d = payment_amount_dialog_cpp;
    setObjectName(QStringLiteral("paymentAmountDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *summary = new d::TintBox([] {
        return std::pair { KorvoColors::brand50(), KorvoColors::brand100() };
    });
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(14, 10, 14, 10);
    summaryColumn->setSpacing(6);
    auto *number = new KorvoLabel(
        l10n::text(QStringLiteral("invoice_number")) + QStringLiteral(": ") + request.invoiceNumber,
        [] { return KorvoText::body().withColor(KorvoColors::ink()).withWeight(600); });
    number->setObjectName(QStringLiteral("paymentInvoiceNumber"));
    summaryColumn->addWidget(number);
    auto *total = new CurrencyText(request.total);
    total->setObjectName(QStringLiteral("paymentTotal"));
    total->setStyleFn([] { return KorvoText::h3().withColor(KorvoColors::ink()); });
    summaryColumn->addLayout(d::figureRow(l10n::text(QStringLiteral("total_amount")) + u':', total));
    column->addWidget(summary);

    KorvoTextField::Options amountOptions;
    amountOptions.label = l10n::text(QStringLiteral("paid_amount"));
    amountOptions.hintText = l10n::text(QStringLiteral("enter_paid_amount"));
    amountOptions.tabular = true;
    m_amount = new KorvoTextField(amountOptions);
    m_amount->setObjectName(QStringLiteral("paidAmountField"));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_amount->lineEdit()->installEventFilter(this);
    column->addWidget(m_amount);

    m_paidByRow = new QWidget;
    auto *paidBy = new QHBoxLayout(m_paidByRow);
    paidBy->setContentsMargins(0, 0, 0, 0);
    paidBy->setSpacing(8);
    paidBy->addWidget(new KorvoLabel(l10n::text(QStringLiteral("invoice_pay.paid_by")),
        [] { return KorvoText::label().withColor(KorvoColors::ink2()).withWeight(700); }));
    for (const InvoicePaymentMethod method :
        { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Card, InvoicePaymentMethod::Bank }) {
        auto *chip = new KorvoFilterChip(l10n::text(payment_method::value(method)));
        chip->setObjectName(QStringLiteral("paid_by_") + payment_method::value(method));
        connect(chip, &KorvoFilterChip::tapped, this, [this, method] {
            m_form.setPaidBy(method);
            render();
        });
        m_chips.append(chip);
        paidBy->addWidget(chip);
    }
    paidBy->addStretch(1);
    column->addWidget(m_paidByRow);

    m_remaining = new CurrencyText(0);
    m_remaining->setObjectName(QStringLiteral("paymentRemaining"));
    m_remainingBox = new d::TintBox([] {
        return std::pair { KorvoColors::warningBg(), KorvoColors::warningBorder() };
    });
    auto *remainingRow = d::figureRow(l10n::text(QStringLiteral("remaining_amount")) + u':', m_remaining);
    remainingRow->setContentsMargins(14, 10, 14, 10);
    m_remainingBox->setLayout(remainingRow);
    column->addWidget(m_remainingBox);

    m_balance = new CurrencyText(0);
    m_balance->setObjectName(QStringLiteral("paymentBalanceAfter"));
    m_balanceBox = new d::TintBox([] { return std::pair { KorvoColors::surface2(), KorvoColors::line() }; });
    auto *balanceRow = d::figureRow(l10n::text(QStringLiteral("customer_balance")) + u':', m_balance);
    balanceRow->setContentsMargins(14, 10, 14, 10);
    m_balanceBox->setLayout(balanceRow);
    column->addWidget(m_balanceBox);

    m_cancel = new KorvoButton(l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::ghost);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_confirm = new KorvoButton(l10n::text(QStringLiteral("confirm")), KorvoButtonVariant::primary);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    connect(m_cancel, &QAbstractButton::clicked, this, &PaymentAmountDialog::cancelled);
    connect(m_confirm, &QAbstractButton::clicked, this, &PaymentAmountDialog::confirm);
    connect(m_amount, &KorvoTextField::submitted, this, &PaymentAmountDialog::confirm);
    connect(m_amount->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_form.text()) {
            m_form.setText(text);
            render();
        }
    });

    if (request.isEdit && !request.invoiceId.isEmpty()) {
        m_form.startLoading();
    }
    m_amount->setText(m_form.text());
    render();
}

QCoro::Task<void> PaymentAmountDialog::loadStored(StoredPaymentReader reader, QString invoiceId)
{
    QPointer<PaymentAmountDialog> self(this);
    std::optional<PaymentAmountStored> stored;
    bool failed = false;
    try {
        auto reading = reader(invoiceId);
        stored = co_await std::move(reading);
    } catch (const std::exception &error) {
        qDebug() << "PaymentAmountDialog: Error loading old paid amount:" << error.what();
        failed = true;
    } catch (...) {
        qDebug() << "PaymentAmountDialog: Error loading old paid amount";
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        m_form.loadFailed();
    } else {
        m_form.loaded(stored);
    }
    m_amount->setText(m_form.text());
    render();
    selectAll();
}

void PaymentAmountDialog::confirm()
{
    m_form.setText(m_amount->text());
    const std::optional<PaymentAmountResult> result = m_form.confirm();
    KorvoTextField::Options options = m_amount->options();
    options.errorText = errorText();
    m_amount->setOptions(options);
    refitModal(this);
    if (result) {
        Q_EMIT accepted(*result);
    }
}

QString PaymentAmountDialog::errorText() const
{
    return m_form.errorKey() ? l10n::text(*m_form.errorKey()) : QString();
}

void PaymentAmountDialog::render()
{
    namespace d = payment_amount_dialog_cpp;
    const bool chipsBefore = m_paidByRow->isVisibleTo(this);
    const bool balanceBefore = m_balanceBox->isVisibleTo(this);
    m_paidByRow->setVisible(m_form.showsPaidBy());
    const std::vector<InvoicePaymentMethod> order { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Card,
        InvoicePaymentMethod::Bank };
    for (int i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setSelected(order.at(std::size_t(i)) == m_form.paidBy());
    }
    const bool owing = m_form.remainingAmount() > 0;
    m_remaining->setAmount(m_form.remainingAmount());
    m_remaining->setStyleFn([owing] {
        return KorvoText::h3().withColor(owing ? KorvoColors::warningInk() : KorvoColors::successInk());
    });
    static_cast<d::TintBox *>(m_remainingBox)->setColors([owing] {
        return owing ? std::pair { KorvoColors::warningBg(), KorvoColors::warningBorder() }
                     : std::pair { KorvoColors::successBg(), KorvoColors::successBorder() };
    });
    const double balance = m_form.clientBalanceAfter();
    m_balanceBox->setVisible(m_form.showsBalance());
    m_balance->setAmount(balance);
    // The party owes when positive (red), is owed when negative (green).
    m_balance->setStyleFn([balance] {
        return KorvoText::h3().withColor(
            balance > 0 ? QColor::fromRgba(KorvoColors::danger) : QColor::fromRgba(KorvoColors::success));
    });
    m_confirm->setEnabled(!m_form.isLoading());
    if (chipsBefore != m_paidByRow->isVisibleTo(this) || balanceBefore != m_balanceBox->isVisibleTo(this)) {
        refitModal(this);
    }
}

void PaymentAmountDialog::selectAll()
{
    QPointer<QLineEdit> line(m_amount->lineEdit());
    // After the click that placed the caret.
    QTimer::singleShot(0, line, [line] {
        if (line) {
            line->selectAll();
        }
    });
}

void PaymentAmountDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QPointer<QLineEdit> line(m_amount->lineEdit());
    // After the modal that shows it has taken the focus for itself.
    QTimer::singleShot(0, line, [line] {
        if (line) {
            line->setFocus(Qt::OtherFocusReason);
            line->selectAll();
        }
    });
}

bool PaymentAmountDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_amount->lineEdit()
        && (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn)) {
        selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

KorvoModal *openPaymentAmountDialog(QWidget *anchor, const PaymentAmountRequest &request,
    std::function<void(std::optional<PaymentAmountResult>)> onResult, StoredPaymentReader reader)
{
    namespace d = payment_amount_dialog_cpp;
    auto *dialog = new PaymentAmountDialog(request, d::worksVan());
    KorvoDialogCard::Options options;
    options.title = invoice_type::displayName(request.invoiceType);
    options.icon = KorvoIcon::money;
    options.body = dialog;
    options.actions = { dialog->cancelButton(), dialog->confirmButton() };
    options.maxWidth = 460;
    KorvoModal *modal = openDialogCard(anchor, options);
    if (!modal) {
        if (onResult) {
            onResult(std::nullopt);
        }
        return nullptr;
    }
    modal->setDismissible(false);
    QObject::connect(dialog, &PaymentAmountDialog::cancelled, modal, dismissOf(modal));
    QObject::connect(dialog, &PaymentAmountDialog::accepted, modal,
        deliverOnClose<PaymentAmountResult>(modal, std::move(onResult)));
    if (request.isEdit && !request.invoiceId.isEmpty()) {
        startDetached(dialog->loadStored(reader ? std::move(reader) : d::registryReader(), request.invoiceId),
            QStringLiteral("PaymentAmountDialog: load"));
    }
    return modal;
}

QCoro::Task<std::optional<PaymentAmountResult>> showPaymentAmountDialog(
    QWidget *anchor, PaymentAmountRequest request, StoredPaymentReader reader)
{
    auto showing = awaitModal<PaymentAmountResult>(
        [anchor, &request, &reader](std::function<void(std::optional<PaymentAmountResult>)> onResult) {
            return openPaymentAmountDialog(anchor, request, std::move(onResult), std::move(reader));
        });
    co_return co_await std::move(showing);
}

} // namespace korvo

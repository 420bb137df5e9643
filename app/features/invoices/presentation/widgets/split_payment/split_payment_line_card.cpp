#include "features/invoices/presentation/widgets/split_payment/split_payment_line_card.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_chips.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/cubit/split_payment_cubit.h"
#include "features/invoices/presentation/widgets/payment/payment_method_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace split_payment_line_card_cpp {

// Under this width the bank segment takes its short label.
constexpr int kNarrowPicker = 380;

// The line's number in a small rounded square.
class NumberBadge : public QWidget {
public:
    explicit NumberBadge(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(26, 26);
    }
    void setNumber(int number)
    {
        m_text = QString::number(number);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        korvo_ui::paintBox(painter, QRectF(rect()), 7, KorvoColors::brand50(), KorvoColors::brand100());
        korvo_ui::drawText(painter, QRectF(rect()), m_text,
            KorvoText::caption().withWeight(800).withColor(KorvoColors::brand700()), 1, Qt::AlignCenter);
    }

private:
    QString m_text;
};

QList<KorvoSegment> methodSegments(bool narrow)
{
    QList<KorvoSegment> segments;
    for (const InvoicePaymentMethod method :
        { InvoicePaymentMethod::Cash, InvoicePaymentMethod::Card, InvoicePaymentMethod::Bank }) {
        segments.append(KorvoSegment { int(method), tenderLabel(method, narrow), KorvoIcon::none });
    }
    return segments;
}

} // namespace split_payment_line_card_cpp
} // namespace

QString tenderLabel(InvoicePaymentMethod method, bool narrow)
{
    if (method == InvoicePaymentMethod::Bank) {
        return l10n::text(narrow ? QStringLiteral("split_payment.bank_transfer_short")
                                 : QStringLiteral("split_payment.bank_transfer"));
    }
    return payment_method::displayName(method);
}

SplitPaymentLineCard::SplitPaymentLineCard(
    SplitPaymentCubit &cubit, Inputs inputs, std::function<void()> confirmIfReady, QWidget *parent)
    : QWidget(parent)
    , m_cubit(cubit)
    , m_in(std::move(inputs))
    , m_confirmIfReady(std::move(confirmIfReady))
{
    namespace d = split_payment_line_card_cpp;
    setObjectName(QStringLiteral("splitLine_") + m_in.line.id);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *badge = new d::NumberBadge;
    badge->setObjectName(QStringLiteral("splitLineNumber"));
    titleRow->addWidget(badge);
    m_title
        = new KorvoLabel({}, [] { return KorvoText::body().withWeight(700).withColor(KorvoColors::ink()); });
    titleRow->addWidget(m_title, 1);
    m_remove = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::small);
    m_remove->setObjectName(QStringLiteral("splitLineRemove"));
    m_remove->setLeadingIcon(KorvoIcon::close);
    m_remove->setSquare(true);
    m_remove->setToolTip(l10n::text(QStringLiteral("delete")));
    titleRow->addWidget(m_remove);
    column->addLayout(titleRow);

    m_method = new KorvoSegmented(d::methodSegments(false), int(m_in.line.method));
    m_method->setObjectName(QStringLiteral("splitLineMethod"));
    column->addWidget(m_method);

    KorvoSelect::Options vaultOptions;
    vaultOptions.label = l10n::text(QStringLiteral("vault"));
    vaultOptions.prefixIcon = KorvoIcon::wallet;
    for (const db::CashVault &vault : m_in.vaults) {
        vaultOptions.items.append(KorvoSelectItem { vault.id, vault.name, KorvoIcon::none });
    }
    m_vault = new KorvoSelect(vaultOptions);
    m_vault->setObjectName(QStringLiteral("splitLineVault"));
    column->addWidget(m_vault);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(8);
    KorvoTextField::Options amountOptions;
    amountOptions.label = l10n::text(QStringLiteral("split_payment.line_amount"));
    amountOptions.tabular = true;
    m_amount = new KorvoTextField(amountOptions);
    m_amount->setObjectName(QStringLiteral("splitLineAmount"));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Digits (Latin or Arabic-Indic) and a decimal mark; no sign, no letters.
    m_amount->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9\u0660-\u0669.,\u066B]*")), m_amount->lineEdit()));
    m_amount->lineEdit()->installEventFilter(this);
    m_amount->setText(split_line_text::format(m_in.line.amount));
    amountRow->addWidget(m_amount, 1);
    m_fill = new KorvoButton(l10n::text(QStringLiteral("split_payment.put_remainder_here")),
        KorvoButtonVariant::ghost, KorvoButtonSize::small);
    m_fill->setObjectName(QStringLiteral("splitLineFill"));
    amountRow->addWidget(m_fill, 0, Qt::AlignBottom);
    column->addLayout(amountRow);

    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_cubit.removeLine(m_in.line.id); });
    connect(m_method, &KorvoSegmented::changed, this, [this](const QVariant &value) {
        m_cubit.setMethod(m_in.line.id, InvoicePaymentMethod(value.toInt()));
    });
    connect(m_vault, &KorvoSelect::changed, this, [this](const QVariant &value) {
        // A cleared choice keeps the vault.
        if (value.isValid()) {
            m_cubit.setVault(m_in.line.id, value.toLongLong());
        }
    });
    connect(m_amount, &KorvoTextField::textEdited, this,
        [this](const QString &text) { m_cubit.setAmount(m_in.line.id, split_line_text::parse(text)); });
    connect(m_amount, &KorvoTextField::submitted, this, [this] {
        if (m_confirmIfReady) {
            m_confirmIfReady();
        }
    });
    connect(m_fill, &QAbstractButton::clicked, this, [this] { m_cubit.fillRemaining(m_in.line.id); });
    badge->setNumber(m_in.position + 1);
    render();
}

void SplitPaymentLineCard::update(Inputs inputs)
{
    m_in = std::move(inputs);
    if (auto *badge = findChild<QWidget *>(QStringLiteral("splitLineNumber"))) {
        static_cast<split_payment_line_card_cpp::NumberBadge *>(badge)->setNumber(m_in.position + 1);
    }
    render();
}

void SplitPaymentLineCard::render()
{
    namespace d = split_payment_line_card_cpp;
    m_title->setText(l10n::textNamed(QStringLiteral("split_payment.line_n"),
        { { QStringLiteral("n"), QString::number(m_in.position + 1) } }));
    m_remove->setVisible(m_in.removable);
    m_method->setVisible(m_in.showMethod);
    const bool narrow = width() > 0 && width() - 28 < d::kNarrowPicker;
    if (m_method->property("narrow").toBool() != narrow) {
        // The segments are fixed at construction: a narrow card takes a picker of short labels.
        auto *picker = new KorvoSegmented(d::methodSegments(narrow), int(m_in.line.method));
        picker->setObjectName(m_method->objectName());
        picker->setProperty("narrow", narrow);
        picker->setVisible(m_in.showMethod);
        layout()->replaceWidget(m_method, picker);
        m_method->deleteLater();
        m_method = picker;
        connect(m_method, &KorvoSegmented::changed, this, [this](const QVariant &value) {
            m_cubit.setMethod(m_in.line.id, InvoicePaymentMethod(value.toInt()));
        });
    }
    m_method->setValue(int(m_in.line.method));
    m_vault->setVisible(m_in.showVault);
    const bool known = std::any_of(m_in.vaults.begin(), m_in.vaults.end(),
        [this](const db::CashVault &vault) { return vault.id == m_in.line.vaultId; });
    m_vault->setValue(known ? QVariant(m_in.line.vaultId) : QVariant());

    KorvoTextField::Options options = m_amount->options();
    if (options.prefixIcon != paymentMethodIcon(m_in.line.method)) {
        options.prefixIcon = paymentMethodIcon(m_in.line.method);
        m_amount->setOptions(options);
    }
    const QString typed = m_amount->text();
    const QString shown = split_line_text::follow(typed, m_in.line.amount);
    if (shown != typed) {
        m_amount->setText(shown);
        m_amount->lineEdit()->setCursorPosition(int(shown.size()));
    }
    const double rest = m_in.remaining;
    m_fill->setVisible(std::abs(rest) > 0.009 && m_in.line.amount + rest >= 0);
}

bool SplitPaymentLineCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_amount->lineEdit() && event->type() == QEvent::FocusIn) {
        QPointer<QLineEdit> line(m_amount->lineEdit());
        // After the click that placed the caret.
        QTimer::singleShot(0, line, [line] {
            if (line) {
                line->selectAll();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

void SplitPaymentLineCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    korvo_ui::paintBox(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, KorvoColors::surface(),
        KorvoColors::line());
}

void SplitPaymentLineCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    render();
}

void SplitPaymentLineCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    render();
    if (m_in.autofocus && !m_focused) {
        m_focused = true;
        QPointer<QLineEdit> line(m_amount->lineEdit());
        QTimer::singleShot(0, line, [line] {
            if (line) {
                line->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}

} // namespace korvo

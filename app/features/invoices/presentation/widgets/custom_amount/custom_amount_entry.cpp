#include "features/invoices/presentation/widgets/custom_amount/custom_amount_entry.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/foundation/korvo_label.h"
#include "design/foundation/korvo_style.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace custom_amount_entry_detail {

constexpr QRgb kSheetErrorRed = 0xFFFC1854;

KorvoTextField::Options amountOptions(bool asSheet)
{
    KorvoTextField::Options options;
    if (!asSheet) {
        options.label = l10n::text(QStringLiteral("amount"));
        options.required = true;
    }
    options.hintText = l10n::text(QStringLiteral("enter_amount"));
    options.tabular = true;
    return options;
}

KorvoTextField::Options nameOptions(bool asSheet)
{
    KorvoTextField::Options options;
    if (!asSheet) {
        options.label = l10n::text(QStringLiteral("custom_amount_name_label"));
    }
    options.hintText = l10n::text(QStringLiteral("custom_amount_name_hint"));
    return options;
}

KorvoLabel *fieldLabel(const QString &text)
{
    return new KorvoLabel(
        text, [] { return KorvoText::label().withColor(KorvoColors::ink2()).withWeight(700); });
}

} // namespace custom_amount_entry_detail
} // namespace

CustomAmountEntry::CustomAmountEntry(bool asSheet, QWidget *parent)
    : QWidget(parent)
    , m_asSheet(asSheet)
{
    namespace d = custom_amount_entry_detail;
    setObjectName(QStringLiteral("customAmountEntry"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(asSheet ? 20 : 0, asSheet ? 26 : 0, asSheet ? 20 : 0, asSheet ? 20 : 0);
    if (asSheet) {
        auto *title = new KorvoLabel(l10n::text(QStringLiteral("add_custom_amount")),
            [] { return KorvoText::h3().withColor(KorvoColors::ink()); });
        column->addWidget(title);
        column->addWidget(d::fieldLabel(l10n::text(QStringLiteral("amount"))));
    }
    m_amount = new KorvoTextField(d::amountOptions(asSheet), this);
    m_amount->setObjectName(QStringLiteral("customAmountAmount"));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_amount);
    if (asSheet) {
        m_sheetError = new KorvoLabel({}, [] { return KorvoText::caption().withColor(d::kSheetErrorRed); });
        m_sheetError->hide();
        column->addWidget(m_sheetError);
        column->addWidget(d::fieldLabel(l10n::text(QStringLiteral("custom_amount_name_label"))));
    }
    m_name = new KorvoTextField(d::nameOptions(asSheet), this);
    m_name->setObjectName(QStringLiteral("customAmountName"));
    column->addWidget(m_name);

    connect(m_amount, &KorvoTextField::textEdited, this,
        [this](const QString &text) { m_form.setAmountText(text); });
    connect(
        m_name, &KorvoTextField::textEdited, this, [this](const QString &text) { m_form.setNameText(text); });
    if (asSheet) {
        // On the phone the keyboard's action moves on; only "add" submits.
        connect(m_amount, &KorvoTextField::submitted, this, [this] { m_name->lineEdit()->setFocus(); });
    } else {
        connect(m_amount, &KorvoTextField::submitted, this, &CustomAmountEntry::submit);
        connect(m_name, &KorvoTextField::submitted, this, &CustomAmountEntry::submit);
    }

    m_cancel = new KorvoButton(
        l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_add = new KorvoButton(
        l10n::text(QStringLiteral("add")), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    m_add->setObjectName(QStringLiteral("add"));
    connect(m_cancel, &QAbstractButton::clicked, this, &CustomAmountEntry::cancelled);
    connect(m_add, &QAbstractButton::clicked, this, &CustomAmountEntry::submit);
    if (asSheet) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        m_cancel->setFullWidth(true);
        m_add->setFullWidth(true);
        row->addWidget(m_cancel, 1);
        row->addWidget(m_add, 2);
        column->addSpacing(6);
        column->addLayout(row);
    }
}

QString CustomAmountEntry::errorText() const
{
    return m_form.errorKey() ? l10n::text(*m_form.errorKey()) : QString();
}

void CustomAmountEntry::showError()
{
    const QString error = errorText();
    if (m_asSheet) {
        m_sheetError->setText(error);
        m_sheetError->setVisible(!error.isEmpty());
    } else {
        KorvoTextField::Options options = m_amount->options();
        options.errorText = error;
        m_amount->setOptions(options);
    }
    updateGeometry();
    refitModal(this);
}

void CustomAmountEntry::submit()
{
    // The texts as the fields hold them, also when set without an edit signal.
    m_form.setAmountText(m_amount->text());
    m_form.setNameText(m_name->text());
    const std::optional<double> amount = m_form.validate();
    showError();
    if (!amount) {
        return;
    }
    Q_EMIT accepted(*amount, m_form.name());
}

QSize CustomAmountEntry::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    return { std::max(base.width(), m_asSheet ? 420 : 380), base.height() };
}

void CustomAmountEntry::paintEvent(QPaintEvent *)
{
    if (!m_asSheet) {
        return;
    }
    QPainter painter(this);
    paintSheetFrame(painter, rect());
}

namespace {
namespace custom_amount_entry_detail {

KorvoModal *openEntry(QWidget *anchor, bool asSheet, CustomAmountCallback onAdd)
{
    auto *entry = new CustomAmountEntry(asSheet);
    KorvoModal *modal = nullptr;
    if (asSheet) {
        modal = openSheetModal(anchor, entry, 420);
    } else {
        KorvoDialogCard::Options options;
        options.title = l10n::text(QStringLiteral("add_custom_amount"));
        options.icon = KorvoIcon::money;
        options.body = entry;
        options.actions = { entry->cancelButton(), entry->addButton() };
        options.maxWidth = 460;
        options.showClose = true;
        modal = openDialogCard(anchor, options);
    }
    if (!modal) {
        return nullptr;
    }
    QPointer<KorvoModal> guard(modal);
    QObject::connect(entry, &CustomAmountEntry::cancelled, modal, [guard] {
        if (guard) {
            guard->finish(std::nullopt);
        }
    });
    QObject::connect(entry, &CustomAmountEntry::accepted, modal,
        [guard, onAdd](double amount, std::optional<QString> name) {
            // The form closes first; the caller then adds the line.
            if (guard) {
                guard->finish(1);
            }
            if (onAdd) {
                onAdd(amount, name);
            }
        });
    entry->amountField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return modal;
}

} // namespace custom_amount_entry_detail
} // namespace

KorvoModal *CustomAmountDialog::show(QWidget *anchor, CustomAmountCallback onAdd)
{
    return custom_amount_entry_detail::openEntry(anchor, false, std::move(onAdd));
}

KorvoModal *CustomAmountSheet::show(QWidget *anchor, CustomAmountCallback onAdd)
{
    return custom_amount_entry_detail::openEntry(anchor, true, std::move(onAdd));
}

} // namespace korvo

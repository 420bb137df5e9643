#include "features/invoices/presentation/widgets/customer_picker/customer_picker_add_form.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_fields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace customer_picker_add_form_cpp {

KorvoTextField::Options field(QStringView labelKey, KorvoIcon icon)
{
    KorvoTextField::Options options;
    options.label = l10n::text(labelKey.toString());
    options.prefixIcon = icon;
    return options;
}

} // namespace customer_picker_add_form_cpp
} // namespace

CustomerPickerAddForm::CustomerPickerAddForm(std::function<void()> onCancel, Submit onSubmit, QWidget *parent)
    : QWidget(parent)
    , m_onCancel(std::move(onCancel))
    , m_onSubmit(std::move(onSubmit))
    , m_name(
          new KorvoTextField(customer_picker_add_form_cpp::field(u"customer_name", KorvoIcon::person), this))
    , m_phone(
          new KorvoTextField(customer_picker_add_form_cpp::field(u"phone_number", KorvoIcon::phone), this))
    , m_cancel(
          new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::ghost, KorvoButtonSize::large, this))
    , m_add(new BrandGradientButton(l10n::text(u"add"), KorvoIcon::personAdd, 48, this))
{
    m_name->setObjectName(QStringLiteral("customerName"));
    m_phone->setObjectName(QStringLiteral("customerPhone"));
    m_cancel->setObjectName(QStringLiteral("addCancel"));
    m_add->setObjectName(QStringLiteral("addSubmit"));
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_name);
    column->addWidget(m_phone);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_add, 2);
    column->addLayout(buttons);

    connect(m_name, &KorvoTextField::submitted, this, [this] { m_phone->lineEdit()->setFocus(); });
    connect(m_phone, &KorvoTextField::submitted, this, &CustomerPickerAddForm::submit);
    connect(m_add, &QAbstractButton::clicked, this, &CustomerPickerAddForm::submit);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onCancel) {
            m_onCancel();
        }
    });
}

void CustomerPickerAddForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(0, m_name->lineEdit(), [edit = m_name->lineEdit()] { edit->setFocus(); });
}

void CustomerPickerAddForm::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_add->setEnabled(!busy);
}

void CustomerPickerAddForm::submit()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty() || m_busy || !m_onSubmit) {
        return;
    }
    startDetached(run(name, m_phone->text().trimmed()), QStringLiteral("CustomerPickerAddForm: add"));
}

QCoro::Task<void> CustomerPickerAddForm::run(QString name, QString phone)
{
    QPointer<CustomerPickerAddForm> self(this);
    setBusy(true);
    // The content reports its own failures; the form only waits for the add to end.
    auto adding = m_onSubmit(std::move(name), std::move(phone));
    try {
        co_await std::move(adding);
    } catch (...) {
        if (self) {
            setBusy(false);
        }
        throw;
    }
    if (self) {
        setBusy(false);
    }
}

} // namespace korvo

#include "features/invoices/presentation/widgets/party/add_party_dialogs.h"

#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "features/invoices/presentation/widgets/sheet_modal.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <qcoro/qcorotask.h>

namespace korvo {

namespace {
namespace add_party_dialogs_detail {

KorvoTextField *partyField(QWidget *parent, const QString &objectName, const QString &labelKey,
    const QString &hintKey = {}, int maxLines = 1)
{
    KorvoTextField::Options options;
    options.label = l10n::text(labelKey);
    if (!hintKey.isEmpty()) {
        options.hintText = l10n::text(hintKey);
    }
    options.maxLines = maxLines;
    auto *field = new KorvoTextField(options, parent);
    field->setObjectName(objectName);
    return field;
}

void showFieldError(KorvoTextField *field, const std::optional<QString> &key)
{
    KorvoTextField::Options options = field->options();
    options.errorText = key ? l10n::text(*key) : QString();
    field->setOptions(options);
}

// The keyboard's "next": Enter in a one-line field moves on to the following field.
void moveOnWithEnter(KorvoTextField *from, KorvoTextField *to)
{
    QObject::connect(from, &KorvoTextField::submitted, to, [to] {
        if (to->lineEdit()) {
            to->lineEdit()->setFocus(Qt::TabFocusReason);
        } else if (to->textEdit()) {
            to->textEdit()->setFocus(Qt::TabFocusReason);
        }
    });
}

enum class FailureWording { Readable, FixedSupplierKey };

struct DialogSetup {
    NewPartyKind kind = NewPartyKind::Customer;
    bool desktop = false;
    FailureWording wording = FailureWording::Readable;
};

using StoreInput = std::function<QCoro::Task<void>(NewPartyInput)>;

// Holds its own copy of `store` in the frame, so the callable outlives the dialog if the dialog
// is dismissed while the store runs.
QCoro::Task<void> runStore(QPointer<KorvoModal> modal, QPointer<AddPartyForm> form, QPointer<QWidget> window,
    StoreInput store, NewPartyInput input, DialogSetup setup)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<void> storing = store(input);
        co_await std::move(storing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (form) {
        form->setBusy(false);
    }
    if (failure) {
        if (!modal || !window) {
            co_return;
        }
        const QString message = setup.wording == FailureWording::FixedSupplierKey
            ? l10n::text(QStringLiteral("failed_to_add_supplier"))
            : ApiErrorHandler::getReadableMessage(failure);
        KorvoSnackbar::show(window, message, KorvoSnackbarKind::error, 3000);
        co_return;
    }
    if (!modal) {
        // Closed meanwhile: the party is stored, nothing more to show.
        co_return;
    }
    modal->finish(1);
    if (window) {
        KorvoSnackbar::show(window,
            l10n::text(setup.kind == NewPartyKind::Customer ? QStringLiteral("customer_added_successfully")
                                                            : QStringLiteral("supplier_added_successfully")),
            KorvoSnackbarKind::success);
    }
}

KorvoModal *openAddParty(QWidget *anchor, DialogSetup setup, StoreInput store)
{
    AddPartyForm::Options formOptions;
    formOptions.kind = setup.kind;
    formOptions.desktop = setup.desktop;
    auto *form = new AddPartyForm(formOptions);

    KorvoDialogCard::Options options;
    const bool customer = setup.kind == NewPartyKind::Customer;
    options.title
        = l10n::text(customer ? QStringLiteral("add_new_customer") : QStringLiteral("add_new_supplier"));
    options.icon = customer ? KorvoIcon::personAdd : KorvoIcon::addBusiness;
    options.body = form;
    options.actions = { form->cancelButton(), form->addButton() };
    options.maxWidth = setup.desktop ? 440 : 460;
    KorvoModal *modal = openDialogCard(anchor, options);
    if (!modal) {
        return nullptr;
    }
    QPointer<KorvoModal> modalGuard(modal);
    QPointer<AddPartyForm> formGuard(form);
    QPointer<QWidget> window(modal->parentWidget());
    QObject::connect(form, &AddPartyForm::cancelled, modal, [modalGuard] {
        if (modalGuard) {
            modalGuard->finish(std::nullopt);
        }
    });
    QObject::connect(form, &AddPartyForm::accepted, modal,
        [modalGuard, formGuard, window, store, setup](const NewPartyInput &input) {
            formGuard->setBusy(true);
            startDetached(runStore(modalGuard, formGuard, window, store, input, setup),
                QStringLiteral("AddPartyDialog: store"));
        });
    form->nameField()->lineEdit()->setFocus(Qt::OtherFocusReason);
    return modal;
}

StoreInput customerStore(StoreNewCustomer store)
{
    return [store = std::move(store)](NewPartyInput input) { return store(newCustomerFields(input)); };
}

StoreInput supplierStore(StoreNewSupplier store)
{
    return [store = std::move(store)](NewPartyInput input) { return store(newSupplierFields(input)); };
}

} // namespace add_party_dialogs_detail
} // namespace

AddPartyForm::AddPartyForm(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
{
    namespace d = add_party_dialogs_detail;
    setObjectName(QStringLiteral("addPartyForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const bool customer = options.kind == NewPartyKind::Customer;
    if (customer) {
        const QString nameKey = QStringLiteral("customer_name");
        m_name = d::partyField(
            this, QStringLiteral("partyName"), nameKey, options.desktop ? QString() : nameKey);
    } else {
        m_name = d::partyField(this, QStringLiteral("partyName"), QStringLiteral("supplier_name"));
    }
    column->addWidget(m_name);
    if (!customer) {
        m_company = d::partyField(this, QStringLiteral("partyCompany"), QStringLiteral("company_name"));
        column->addWidget(m_company);
    }
    m_phone = d::partyField(this, QStringLiteral("partyPhone"), QStringLiteral("phone"));
    if (customer) {
        // A sample of a local number, the same in every language.
        KorvoTextField::Options phoneOptions = m_phone->options();
        phoneOptions.hintText = QStringLiteral("012xxxxx");
        m_phone->setOptions(phoneOptions);
    }
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(m_phone);
    m_address = d::partyField(this, QStringLiteral("partyAddress"), QStringLiteral("address"), {}, 2);
    column->addWidget(m_address);

    d::moveOnWithEnter(m_name, m_company ? m_company : m_phone);
    if (m_company) {
        d::moveOnWithEnter(m_company, m_phone);
    }
    d::moveOnWithEnter(m_phone, m_address);

    m_cancel = new KorvoButton(
        l10n::text(QStringLiteral("cancel")), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_add = new KorvoButton(
        l10n::text(QStringLiteral("add")), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    m_add->setObjectName(QStringLiteral("add"));
    connect(m_cancel, &QAbstractButton::clicked, this, &AddPartyForm::cancelled);
    connect(m_add, &QAbstractButton::clicked, this, &AddPartyForm::submit);
}

NewPartyInput AddPartyForm::input() const
{
    NewPartyInput input;
    input.name = m_name->text();
    input.phone = m_phone->text();
    input.companyName = m_company ? m_company->text() : QString();
    input.address = m_address->text();
    return input;
}

void AddPartyForm::submit()
{
    namespace d = add_party_dialogs_detail;
    if (m_busy) {
        return;
    }
    const NewPartyInput typed = input();
    const NewPartyErrors errors = checkNewParty(m_options.kind, typed);
    d::showFieldError(m_name, errors.name);
    d::showFieldError(m_phone, errors.phone);
    updateGeometry();
    refitModal(this);
    if (!errors.ok()) {
        return;
    }
    Q_EMIT accepted(typed);
}

void AddPartyForm::setBusy(bool busy)
{
    m_busy = busy;
    m_add->setLoading(busy);
}

QSize AddPartyForm::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    return { std::max(base.width(), 380), base.height() };
}

KorvoModal *showAddCustomerDialog(QWidget *anchor, StoreNewCustomer store)
{
    namespace d = add_party_dialogs_detail;
    return d::openAddParty(anchor, { NewPartyKind::Customer, false, d::FailureWording::Readable },
        d::customerStore(std::move(store)));
}

KorvoModal *showAddSupplierDialog(QWidget *anchor, StoreNewSupplier store)
{
    namespace d = add_party_dialogs_detail;
    return d::openAddParty(anchor, { NewPartyKind::Supplier, false, d::FailureWording::FixedSupplierKey },
        d::supplierStore(std::move(store)));
}

KorvoModal *showDesktopAddCustomerDialog(QWidget *anchor, StoreNewCustomer store)
{
    namespace d = add_party_dialogs_detail;
    return d::openAddParty(anchor, { NewPartyKind::Customer, true, d::FailureWording::Readable },
        d::customerStore(std::move(store)));
}

KorvoModal *showDesktopAddSupplierDialog(QWidget *anchor, StoreNewSupplier store)
{
    namespace d = add_party_dialogs_detail;
    return d::openAddParty(anchor, { NewPartyKind::Supplier, true, d::FailureWording::Readable },
        d::supplierStore(std::move(store)));
}

} // namespace korvo

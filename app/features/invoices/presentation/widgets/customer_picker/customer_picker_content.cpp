#include "features/invoices/presentation/widgets/customer_picker/customer_picker_content.h"

#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "core/permissions/write_permissions.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_add_form.h"
#include "features/invoices/presentation/widgets/customer_picker/customer_picker_views.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace korvo {

namespace {
namespace customer_picker_content_cpp {

constexpr int kLoadMoreExtent = 200;

} // namespace customer_picker_content_cpp
} // namespace

CustomerPickerContent::CustomerPickerContent(
    std::shared_ptr<CustomerPickerCubit> cubit, Options options, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_options(std::move(options))
    , m_result(new QStackedWidget(this))
    , m_spinner(new KorvoSpinner(28, 3, QColor::fromRgba(KorvoColors::brand)))
    , m_empty(new CustomerPickerEmpty(QString()))
    , m_scroll(new QScrollArea)
    , m_listBody(new QWidget)
    , m_listLayout(new QVBoxLayout(m_listBody))
    , m_more(new QWidget)
    , m_footer(new QWidget(this))
    , m_footerLayout(new QVBoxLayout(m_footer))
{
    m_header = new CustomerPickerHeader(
        [this] {
            if (m_options.onClose) {
                m_options.onClose();
            }
        },
        m_options.title, m_options.subtitle, this);
    std::function<void()> onScan;
    if (m_options.onScan) {
        onScan = [this] { startDetached(scan(), QStringLiteral("CustomerPickerContent: scan")); };
    }
    m_search = new CustomerPickerSearchField(
        [this](const QString &text) {
            startDetached(m_cubit->search(text), QStringLiteral("CustomerPickerContent: search"));
        },
        std::move(onScan), this);
    m_search->lineEdit()->installEventFilter(this);

    auto *spinnerPage = new QWidget;
    auto *spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_result->addWidget(spinnerPage);
    m_result->addWidget(m_empty);

    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    auto *moreRow = new QVBoxLayout(m_more);
    moreRow->setContentsMargins(0, 8, 0, 8);
    moreRow->addWidget(new KorvoSpinner(20, 2.5, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignCenter);
    m_listLayout->addWidget(m_more);
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_listBody);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_listBody->setAutoFillBackground(false);
    m_result->addWidget(m_scroll);
    connect(
        m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &CustomerPickerContent::onScrolled);

    m_footerLayout->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(m_header);
    column->addWidget(m_search);
    column->addWidget(m_result, 1);
    column->addWidget(m_footer);

    connect(m_cubit.get(), &CustomerPickerCubit::stateChanged, this, &CustomerPickerContent::render);
    render(m_cubit->state());
}

CustomerPickerContent::~CustomerPickerContent()
{
    m_cubit->close();
}

CustomerPickerContent *CustomerPickerContent::fromRegistry(
    Options options, di::ServiceRegistry &registry, QWidget *parent)
{
    auto cubit = std::shared_ptr<CustomerPickerCubit>(registry.make<CustomerPickerCubit>());
    auto *content = new CustomerPickerContent(cubit, std::move(options), parent);
    startDetached(cubit->load(), QStringLiteral("CustomerPickerContent: load"));
    return content;
}

QWidget *CustomerPickerContent::shownResult() const
{
    return m_result->currentWidget();
}

void CustomerPickerContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    renderFooter();
}

void CustomerPickerContent::render(const CustomerPickerState &state)
{
    if (state.customers.empty()) {
        m_empty->setQuery(state.query);
        m_result->setCurrentIndex(state.loading ? 0 : 1);
    } else {
        m_result->setCurrentWidget(m_scroll);
    }
    renderRows(state.customers);
    m_more->setVisible(state.hasMore && !state.customers.empty());
    // The right may have changed since the last look.
    renderFooter();
}

void CustomerPickerContent::renderRows(const std::vector<db::Customer> &customers)
{
    // A further page extends the rows there are; any other list replaces them.
    size_t kept = 0;
    while (kept < m_rows.size() && kept < customers.size() && m_rows[kept]->customer() == customers[kept]) {
        ++kept;
    }
    if (kept < m_rows.size()) {
        for (size_t i = kept; i < m_rows.size(); ++i) {
            delete m_rows[i];
        }
        m_rows.resize(kept);
    }
    for (size_t i = kept; i < customers.size(); ++i) {
        const db::Customer &customer = customers[i];
        auto *row = new CustomerPickerRow(
            customer, [this, customer] { pick(customer); }, m_listBody);
        // Up and Down walk the rows.
        row->installEventFilter(this);
        m_listLayout->insertWidget(int(i), row);
        m_rows.push_back(row);
    }
}

void CustomerPickerContent::renderFooter()
{
    const bool offered = m_options.allowAdd && WritePermissions::allows(WriteAction::customerCreate);
    if (!offered) {
        m_adding = false;
    }
    const bool wantForm = offered && m_adding;
    const bool wantButton = offered && !m_adding;
    if (!wantForm && m_form) {
        m_form->deleteLater();
        m_form->hide();
        m_form = nullptr;
    }
    if (!wantButton && m_addButton) {
        m_addButton->deleteLater();
        m_addButton->hide();
        m_addButton = nullptr;
    }
    if (wantButton && !m_addButton) {
        auto *button
            = new BrandGradientButton(l10n::text(u"add_new_customer"), KorvoIcon::personAdd, 54, m_footer);
        button->setObjectName(QStringLiteral("addNewCustomer"));
        connect(button, &QAbstractButton::clicked, this, [this] {
            m_adding = true;
            renderFooter();
        });
        m_footerLayout->addWidget(button);
        m_addButton = button;
    }
    if (wantForm && !m_form) {
        m_form = new CustomerPickerAddForm(
            [this] {
                m_adding = false;
                renderFooter();
            },
            [this](QString name, QString phone) { return add(std::move(name), std::move(phone)); }, m_footer);
        m_footerLayout->addWidget(m_form);
        if (isVisible()) {
            m_form->show();
        }
    }
    m_footer->setVisible(offered);
}

bool CustomerPickerContent::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == m_search->lineEdit()) {
        if (key == Qt::Key_Down && !m_rows.empty()) {
            focusRow(0);
            return true;
        }
        return false;
    }
    const auto at = std::find(m_rows.cbegin(), m_rows.cend(), watched);
    if (at == m_rows.cend() || (key != Qt::Key_Down && key != Qt::Key_Up)) {
        return false;
    }
    const int index = int(at - m_rows.cbegin()) + (key == Qt::Key_Down ? 1 : -1);
    if (index < 0) {
        m_search->lineEdit()->setFocus();
    } else if (index < int(m_rows.size())) {
        focusRow(index);
    }
    return true;
}

void CustomerPickerContent::focusRow(int index)
{
    CustomerPickerRow *row = m_rows[size_t(index)];
    row->setFocus(Qt::TabFocusReason);
    m_scroll->ensureWidgetVisible(row, 0, 8);
}

void CustomerPickerContent::onScrolled()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const int left = std::max(bar->maximum() - bar->value(), 0);
    if (left < customer_picker_content_cpp::kLoadMoreExtent) {
        startDetached(m_cubit->loadMore(), QStringLiteral("CustomerPickerContent: more"));
    }
}

void CustomerPickerContent::pick(const db::Customer &customer)
{
    if (m_options.onPicked) {
        m_options.onPicked(customer);
    }
}

QCoro::Task<void> CustomerPickerContent::add(QString name, QString phone)
{
    QPointer<CustomerPickerContent> self(this);
    std::shared_ptr<CustomerPickerCubit> cubit = m_cubit;
    std::optional<db::Customer> added;
    try {
        auto adding = cubit->addCustomer(std::move(name), std::move(phone));
        added = co_await std::move(adding);
    } catch (...) {
        if (self) {
            KorvoSnackbar::show(self, ApiErrorHandler::getReadableMessage(std::current_exception()),
                KorvoSnackbarKind::error, 3000);
        }
        co_return;
    }
    if (!self || !added) {
        co_return;
    }
    pick(*added);
}

QCoro::Task<void> CustomerPickerContent::scan()
{
    QPointer<CustomerPickerContent> self(this);
    std::shared_ptr<CustomerPickerCubit> cubit = m_cubit;
    auto scanning = m_options.onScan();
    const std::optional<QString> code = co_await std::move(scanning);
    if (!self || !code || code->trimmed().isEmpty()) {
        co_return;
    }
    auto finding = cubit->byBarcode(*code);
    const std::optional<db::Customer> found = co_await std::move(finding);
    if (!self) {
        co_return;
    }
    if (found) {
        pick(*found);
        co_return;
    }
    KorvoSnackbar::show(self, l10n::text(u"no_customer_for_barcode"), KorvoSnackbarKind::info, 2500);
}

} // namespace korvo

#include "features/invoices/presentation/pages/invoice_creation_page.h"

#include "core/errors/api_error_handler.h"
#include "core/formatting/currency_formatter.h"
#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "core/utils/number_text.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_utils.h"
#include "design/widgets/currency_text.h"
#include "di/service_registry.h"
#include "features/invoices/presentation/cubit/checkout_submission.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/cubit/invoice_totals.h"
#include "features/invoices/presentation/widgets/calculator/calculator_panel.h"
#include "features/invoices/presentation/widgets/cart/cart_profit_row.h"
#include "features/invoices/presentation/widgets/checkout/checkout_party_section.h"
#include "features/invoices/presentation/widgets/checkout/checkout_prompts.h"
#include "features/invoices/presentation/widgets/checkout/discount_type_toggle.h"
#include "features/invoices/presentation/widgets/checkout/invoice_date_field.h"
#include "router/app_router.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace invoice_creation_page_cpp {

KorvoButton *iconButton(KorvoIcon icon, const QString &tooltip, const QString &name)
{
    auto *button = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    button->setSquare(true);
    button->setLeadingIcon(icon);
    button->setToolTip(tooltip);
    button->setObjectName(name);
    return button;
}

// A card with a title row over its content.
QWidget *card(const QString &title, QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (!title.isEmpty()) {
        column->addWidget(new KorvoLabel(title, [] { return KorvoText::h3(); }));
    }
    column->addWidget(content);
    return new KorvoCard(box, nullptr, { 16, 14, 16, 14 });
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(KorvoColors::line().name()));
    return line;
}

// The line's own name, else its product's; never the variation's.
QString lineName(const CartItemModel &line)
{
    QString name = line.name.value_or(QString());
    if (name.isEmpty() && line.product) {
        name = line.product->name.value_or(QString());
    }
    return name.isEmpty() ? l10n::text(u"not_specified") : name;
}

// Cart states that say what the cart holds; the notices in between are followed by one.
bool showsContent(CartState::Kind kind)
{
    using Kind = CartState::Kind;
    return kind == Kind::Initial || kind == Kind::Loading || kind == Kind::Loaded || kind == Kind::Error;
}

void runDetached(QCoro::Task<void> task)
{
    startDetached(std::move(task), QStringLiteral("InvoiceCreationPageView"));
}

// Loads the form; the holder stays alive until the load ends, also when the page goes first.
QCoro::Task<void> loadForm(std::shared_ptr<InvoiceCreationCubit> form, InvoiceRouteInputs inputs)
{
    if (inputs.customerId && !inputs.isEdit) {
        auto task = form->loadAllDataWithPreselection(inputs.type, inputs.customerId);
        co_await std::move(task);
    } else {
        auto task = form->loadAllData(inputs.invoiceId, inputs.type, inputs.isEdit);
        co_await std::move(task);
    }
}

} // namespace invoice_creation_page_cpp
} // namespace

CheckoutPageInputs checkoutInputsOf(const InvoiceRouteInputs &route)
{
    CheckoutPageInputs in;
    in.invoiceType = route.type;
    in.isEdit = route.isEdit;
    in.invoiceId = route.invoiceId;
    in.sourceInvoiceId = route.sourceInvoiceId;
    return in;
}

QString InvoiceCreationPageView::createLabelKey(const CheckoutPageInputs &inputs)
{
    if (inputs.quotationId) {
        return QStringLiteral("convert_to_invoice");
    }
    return inputs.isEdit ? QStringLiteral("edit_invoice") : QStringLiteral("create_invoice");
}

InvoiceCreationPageView::InvoiceCreationPageView(CheckoutPageInputs inputs,
    std::shared_ptr<InvoiceCreationCubit> form, std::shared_ptr<CartCubit> cart, router::AppRouter *router,
    QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
    , m_form(std::move(form))
    , m_cart(std::move(cart))
    , m_router(router)
{
    setObjectName(QStringLiteral("InvoiceCreationPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);
    TourScreen::attach(this, QStringLiteral("invoice_create"));

    auto *body = new QWidget;
    auto *sections = new QVBoxLayout(body);
    sections->setContentsMargins(12, 12, 12, 12);
    sections->setSpacing(12);
    sections->addWidget(buildHeaderSection());
    m_party = new CheckoutPartySection(m_form, m_in.invoiceType);
    sections->addWidget(m_party);
    m_items = new QWidget;
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    TourAnchor::attach(m_items, tour_ids::checkoutItems);
    sections->addWidget(m_items);
    sections->addWidget(buildFinancialSection());
    sections->addWidget(buildNotesSection());
    sections->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(body);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    column->addWidget(scroll, 1);
    column->addWidget(buildActionBar());

    connect(m_form.get(), &InvoiceCreationCubit::stateChanged, this, [this] { renderForm(); });
    connect(m_form.get(), &InvoiceCreationCubit::discountChanged, this, [this] { renderFigures(); });
    connect(m_cart.get(), &CartCubit::stateChanged, this, &InvoiceCreationPageView::renderCart);
    renderCart(m_cart->state());
    renderForm();
}

InvoiceCreationPageView::~InvoiceCreationPageView() = default;

QWidget *InvoiceCreationPageView::buildTopBar()
{
    using namespace invoice_creation_page_cpp;
    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette band = bar->palette();
    band.setColor(QPalette::Window, KorvoColors::surface());
    bar->setPalette(band);
    auto *close = iconButton(KorvoIcon::close, l10n::text(u"close"), QStringLiteral("close"));
    auto *calculator
        = iconButton(KorvoIcon::calculate, l10n::text(u"calculator"), QStringLiteral("calculator"));
    auto *row = new QHBoxLayout;
    row->addWidget(close);
    row->addWidget(new KorvoLabel(l10n::text(u"invoice_details"), [] { return KorvoText::h2(); }), 1);
    row->addWidget(calculator);

    auto *total = new QWidget;
    auto *totalRow = new QHBoxLayout(total);
    totalRow->setContentsMargins(0, 0, 0, 0);
    totalRow->addWidget(new KorvoLabel(l10n::text(u"total_amount"), [] { return KorvoText::body(); }), 1);
    m_totalCard = new CurrencyText(0);
    m_totalCard->setObjectName(QStringLiteral("totalCard"));
    m_totalCard->setStyleFn([] { return KorvoText::h1().withColor(QColor::fromRgba(KorvoColors::brand)); });
    totalRow->addWidget(m_totalCard);
    auto *totalCard = new KorvoCard(total, nullptr, { 16, 12, 16, 12 });
    TourAnchor::attach(totalCard, tour_ids::checkoutTotal);

    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(row);
    column->addWidget(totalCard);

    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_router && m_router->canPop()) {
            m_router->pop();
        } else if (m_router) {
            m_router->go(QStringLiteral("/main"));
        }
    });
    connect(calculator, &QAbstractButton::clicked, this, [this] { showCalculatorSheet(this); });
    return bar;
}

QWidget *InvoiceCreationPageView::buildHeaderSection()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    m_number = new KorvoLabel(QString(), [] { return KorvoText::h3(); });
    m_number->setObjectName(QStringLiteral("invoiceNumber"));
    const bool canChange = di::sl().isRegistered<PermissionService>()
        && di::sl().get<PermissionService>().has(QStringLiteral("invoices.change_date"));
    m_date = new InvoiceDateField(canChange);
    row->addWidget(m_number, 1);
    row->addWidget(m_date);
    connect(
        m_date, &InvoiceDateField::datePicked, this, [this](const QDate &date) { m_form->setDate(date); });
    return invoice_creation_page_cpp::card({}, content);
}

QWidget *InvoiceCreationPageView::buildFinancialSection()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *discountRow = new QHBoxLayout;
    m_discount = new KorvoTextField({});
    m_discount->setObjectName(QStringLiteral("discount"));
    m_discount->setText(m_form->discountText());
    m_discountType = new DiscountTypeToggle(m_form->discountType(), 44, 14);
    discountRow->addWidget(m_discount, 1);
    discountRow->addWidget(m_discountType, 0, Qt::AlignBottom);
    column->addLayout(discountRow);
    m_summary = new QWidget;
    m_summaryLayout = new QVBoxLayout(m_summary);
    m_summaryLayout->setContentsMargins(0, 0, 0, 0);
    m_summaryLayout->setSpacing(6);
    column->addWidget(m_summary);
    m_profit = new CartProfitRow(CartProfitInputs::fromRegistry(di::sl(), [this] {
        const InvoiceTotals figures = totals();
        return figures.discount + figures.loyaltyDiscount;
    }));
    column->addWidget(m_profit);

    connect(m_discount, &KorvoTextField::textEdited, this,
        [this](const QString &text) { m_form->setDiscount(text); });
    connect(m_discountType, &DiscountTypeToggle::changed, this,
        [this](InvoiceDiscountType type) { m_form->setDiscountType(type); });
    auto *section = invoice_creation_page_cpp::card(l10n::text(u"financial_details"), content);
    TourAnchor::attach(section, tour_ids::checkoutFinancial);
    return section;
}

QWidget *InvoiceCreationPageView::buildNotesSection()
{
    KorvoTextField::Options options;
    options.label = l10n::text(u"additional_notes");
    options.hintText = l10n::text(u"enter_any_additional_notes");
    options.maxLines = 3;
    m_notes = new KorvoTextField(options);
    m_notes->setObjectName(QStringLiteral("notes"));
    m_notes->setText(m_form->notes());
    connect(
        m_notes, &KorvoTextField::textEdited, this, [this](const QString &text) { m_form->setNotes(text); });
    connect(m_form.get(), &InvoiceCreationCubit::notesChanged, this, [this](const QString &notes) {
        if (m_notes->text() != notes) {
            m_notes->setText(notes);
        }
    });
    auto *section = invoice_creation_page_cpp::card(l10n::text(u"notes"), m_notes);
    TourAnchor::attach(section, tour_ids::checkoutNotes);
    return section;
}

QWidget *InvoiceCreationPageView::buildActionBar()
{
    auto *bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette band = bar->palette();
    band.setColor(QPalette::Window, KorvoColors::surface());
    bar->setPalette(band);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(16, 10, 16, 12);
    m_create = new KorvoButton(
        l10n::text(createLabelKey(m_in)), KorvoButtonVariant::primary, KorvoButtonSize::large);
    m_create->setObjectName(QStringLiteral("create"));
    m_create->setLeadingIcon(KorvoIcon::add);
    m_create->setFullWidth(true);
    m_create->setFocusPolicy(Qt::StrongFocus);
    TourAnchor::attach(m_create, tour_ids::checkoutSubmit);
    column->addWidget(m_create);
    connect(m_create, &QAbstractButton::clicked, this, &InvoiceCreationPageView::submit);
    return bar;
}

InvoiceTotals InvoiceCreationPageView::totals() const
{
    return InvoiceTotals::of(*m_form, m_cartShown);
}

void InvoiceCreationPageView::renderForm()
{
    m_number->setText(l10n::text(u"invoice_number") + QStringLiteral(": #") + m_form->invoiceNumberText());
    m_date->setDate(m_form->selectedDate());
    if (m_discount->text() != m_form->discountText()) {
        m_discount->setText(m_form->discountText());
    }
    renderFigures();
}

void InvoiceCreationPageView::renderCart(const CartState &state)
{
    if (!invoice_creation_page_cpp::showsContent(state.kind)) {
        return;
    }
    m_cartShown = state;
    renderItems();
    renderFigures();
}

void InvoiceCreationPageView::renderItems()
{
    using namespace invoice_creation_page_cpp;
    discardLayoutItems(m_itemsLayout);
    const bool lines = m_cartShown.kind == CartState::Kind::Loaded && !m_cartShown.loaded.items.empty();
    if (!lines) {
        auto *none = new KorvoLabel(l10n::text(u"no_items"), [] { return KorvoText::body(); });
        none->setObjectName(QStringLiteral("noItems"));
        none->setAlignment(Qt::AlignCenter);
        m_itemsLayout->addWidget(card({}, none));
        return;
    }
    const std::vector<CartItemModel> &items = m_cartShown.loaded.items;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new QHBoxLayout;
    title->addWidget(new KorvoLabel(l10n::text(u"invoice_items"), [] { return KorvoText::h3(); }), 1);
    auto *count = new KorvoLabel(l10n::textNamed(QStringLiteral("item_count"),
                                     { { QStringLiteral("count"), QString::number(items.size()) } }),
        [] { return KorvoText::caption(); });
    count->setObjectName(QStringLiteral("itemCount"));
    title->addWidget(count);
    column->addLayout(title);

    // Product takes three shares, each figure one.
    const auto addRow = [column](QList<QWidget *> cells) {
        auto *row = new QHBoxLayout;
        row->addWidget(cells[0], 3);
        for (int i = 1; i < cells.size(); ++i) {
            row->addWidget(cells[i], 1);
        }
        column->addLayout(row);
    };
    const auto headerCell = [](const char16_t *key, Qt::Alignment alignment) {
        auto *label = new KorvoLabel(l10n::text(key), [] { return KorvoText::caption(); });
        label->setAlignment(alignment | Qt::AlignVCenter);
        return label;
    };
    addRow({ headerCell(u"product", Qt::AlignLeading), headerCell(u"quantity", Qt::AlignHCenter),
        headerCell(u"unit_price_label", Qt::AlignHCenter), headerCell(u"total", Qt::AlignTrailing) });
    for (size_t i = 0; i < items.size(); ++i) {
        const CartItemModel &line = items[i];
        column->addWidget(divider());
        auto *product = new QWidget;
        product->setObjectName(QStringLiteral("itemRow"));
        auto *texts = new QVBoxLayout(product);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(0);
        texts->addWidget(new KorvoLabel(lineName(line), [] { return KorvoText::body().withWeight(600); }));
        if (const std::optional<QString> unit = line.unitLabel()) {
            const QString abbreviation = line.unit ? line.unit->abbreviation.value_or(QString()) : QString();
            texts->addWidget(new KorvoLabel(
                l10n::textNamed(QStringLiteral("unit_display"),
                    { { QStringLiteral("unit"), *unit }, { QStringLiteral("abbreviation"), abbreviation } }),
                [] { return KorvoText::caption(); }));
        }
        if (line.productPrice) {
            const QString price
                = line.productPrice->price ? number_text::shortestReal(*line.productPrice->price) : QString();
            texts->addWidget(new KorvoLabel(
                l10n::textNamed(QStringLiteral("price_label"), { { QStringLiteral("price"), price } }),
                [] { return KorvoText::caption(); }));
        }
        const auto figure = [](const QString &text, Qt::Alignment alignment, bool accent) {
            auto *label = new KorvoLabel(text, [accent] {
                const KorvoTextStyle style = KorvoText::body();
                return accent ? style.withColor(QColor::fromRgba(KorvoColors::brand)).withWeight(700) : style;
            });
            label->setAlignment(alignment | Qt::AlignVCenter);
            return label;
        };
        addRow({ product, figure(quantity_formatter::formatQuantity(line.quantity), Qt::AlignHCenter, false),
            figure(number_text::shortestReal(line.unitPrice), Qt::AlignHCenter, false),
            figure(number_text::shortestReal(line.netTotal()), Qt::AlignTrailing, true) });
    }
    m_itemsLayout->addWidget(card({}, content));
}

void InvoiceCreationPageView::renderFigures()
{
    const InvoiceTotals figures = totals();
    m_profit->setCartState(m_cartShown);
    m_totalCard->setAmount(figures.netTotal);
    KorvoTextField::Options options = m_discount->options();
    options.label = m_form->discountType() == InvoiceDiscountType::Percentage
        ? l10n::text(u"discount_percent_label")
        : l10n::text(u"discount");
    if (options.label != m_discount->options().label) {
        m_discount->setOptions(options);
    }
    m_discountType->setValue(m_form->discountType());

    discardLayoutItems(m_summaryLayout);
    const auto row = [this](const QString &label, double amount, bool isTotal) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("summaryRow"));
        auto *cells = new QHBoxLayout(line);
        cells->setContentsMargins(0, 0, 0, 0);
        auto *name
            = new KorvoLabel(label, [isTotal] { return isTotal ? KorvoText::h3() : KorvoText::body(); });
        name->setObjectName(QStringLiteral("label"));
        auto *value = new CurrencyText(amount);
        value->setObjectName(QStringLiteral("amount"));
        value->setStyleFn([isTotal] {
            return isTotal ? KorvoText::h3().withColor(QColor::fromRgba(KorvoColors::brand))
                           : KorvoText::body();
        });
        cells->addWidget(name, 1);
        cells->addWidget(value);
        m_summaryLayout->addWidget(line);
    };
    row(l10n::text(u"subtotal"), figures.subtotal, false);
    row(m_form->discountSummaryLabel(), figures.discount, false);
    row(l10n::text(u"tax"), figures.tax, false);
    m_summaryLayout->addWidget(invoice_creation_page_cpp::divider());
    row(l10n::text(u"total"), figures.netTotal, true);
}

QList<QPair<QString, QString>> InvoiceCreationPageView::summaryRows() const
{
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < m_summaryLayout->count(); ++i) {
        QWidget *line = m_summaryLayout->itemAt(i)->widget();
        if (!line || line->objectName() != QStringLiteral("summaryRow")) {
            continue;
        }
        rows.append({ line->findChild<KorvoLabel *>(QStringLiteral("label"))->text(),
            line->findChild<CurrencyText *>(QStringLiteral("amount"))->text() });
    }
    return rows;
}

bool InvoiceCreationPageView::validateForm()
{
    return m_party->validate();
}

void InvoiceCreationPageView::keyPressEvent(QKeyEvent *event)
{
    // Enter on the create button saves, as a click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == m_create) {
        submit();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InvoiceCreationPageView::submit()
{
    if (m_saving) {
        return;
    }
    invoice_creation_page_cpp::runDetached(runSave());
}

KorvoModal *InvoiceCreationPageView::progressDialog() const
{
    return m_progress.data();
}

void InvoiceCreationPageView::setSubmissionInputs(const CheckoutSubmissionInputs &inputs)
{
    m_submissionInputs = std::make_unique<CheckoutSubmissionInputs>(inputs);
}

CheckoutSubmission *InvoiceCreationPageView::submission()
{
    if (m_submission) {
        return m_submission;
    }
    const CheckoutSubmissionInputs inputs
        = m_submissionInputs ? *m_submissionInputs : CheckoutSubmissionInputs::fromRegistry(di::sl());
    m_submission = new CheckoutSubmission(inputs, m_in, *m_form, *m_cart, checkoutPrompts(this), this);
    connect(m_submission, &CheckoutSubmission::savingChanged, this, &InvoiceCreationPageView::showSaving);
    return m_submission;
}

void InvoiceCreationPageView::showSaving(bool saving)
{
    if (!saving) {
        if (m_progress) {
            m_progress->finish(std::nullopt);
        }
        return;
    }
    if (m_progress) {
        return;
    }
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(14);
    column->addWidget(new KorvoSpinner(36, 3, QColor::fromRgba(KorvoColors::brand)), 0, Qt::AlignHCenter);
    column->addWidget(new KorvoLabel(l10n::text(u"creating_and_printing"), [] { return KorvoText::body(); }),
        0, Qt::AlignHCenter);
    auto *card = new KorvoCard(box, nullptr, { 8, 8, 8, 8 });
    card->setObjectName(QStringLiteral("savingProgress"));
    m_progress = KorvoModal::open(this, card, false);
}

QCoro::Task<void> InvoiceCreationPageView::runSave()
{
    // The flow may outlive the page: what it uses after the save is held here.
    QPointer<InvoiceCreationPageView> self(this);
    QPointer<QWidget> window(this->window());
    QPointer<router::AppRouter> router = m_router;
    if (!validateForm()) {
        co_return;
    }
    m_saving = true;
    m_create->setLoading(true);
    CheckoutResult result;
    try {
        auto running = submission()->submit();
        result = co_await std::move(running);
    } catch (...) {
        result.kind = CheckoutResult::Kind::Failed;
        result.message = l10n::text(u"failed_to_create_and_print_invoice") + QStringLiteral(": ")
            + ApiErrorHandler::getReadableMessage(std::current_exception());
    }
    if (self) {
        m_saving = false;
        m_create->setLoading(false);
        showSaving(false);
    }
    using Kind = CheckoutResult::Kind;
    switch (result.kind) {
    case Kind::Ignored:
    case Kind::Cancelled:
        break;
    case Kind::Refused:
        if (!self) {
            break;
        }
        if (result.refusalKey == QStringLiteral("credit_limit_error")) {
            AppUtils::showToast(result.refusalKey, QStringLiteral("error"), this);
        } else {
            KorvoSnackbar::show(this, result.message, KorvoSnackbarKind::error);
        }
        break;
    case Kind::Failed:
        if (self) {
            KorvoSnackbar::show(this, result.message, KorvoSnackbarKind::error);
        }
        break;
    case Kind::Saved:
        // Stored: the page is left whatever followed the save, and a warning stays until read.
        if (router) {
            router->go(QStringLiteral("/main"));
        }
        if (!window) {
            break;
        }
        if (result.printFailed) {
            KorvoSnackbar::show(window, result.message, KorvoSnackbarKind::warning, 0,
                l10n::text(u"printer_settings"), [router] {
                    if (router) {
                        router->push(QStringLiteral("/printer-settings"));
                    }
                });
        } else if (result.warning) {
            KorvoSnackbar::show(
                window, result.message, KorvoSnackbarKind::warning, 0, l10n::text(u"close"), [] {});
        } else {
            KorvoSnackbar::show(window, result.message, KorvoSnackbarKind::success);
        }
        break;
    }
}

namespace InvoiceCreationPageFactory {

QWidget *create(const InvoiceRouteInputs &inputs)
{
    di::ServiceRegistry &registry = di::sl();
    auto cart = std::shared_ptr<CartCubit>(registry.make<CartCubit>());
    auto form = std::shared_ptr<InvoiceCreationCubit>(registry.make<InvoiceCreationCubit>());
    router::AppRouter *router
        = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    auto *page = new InvoiceCreationPageView(checkoutInputsOf(inputs), form, cart, router);
    QObject::connect(page, &QObject::destroyed, [cart, form] {
        cart->close();
        form->close();
    });
    cart->initializeCart(inputs.type);
    invoice_creation_page_cpp::runDetached(invoice_creation_page_cpp::loadForm(form, inputs));
    return page;
}

} // namespace InvoiceCreationPageFactory

} // namespace korvo

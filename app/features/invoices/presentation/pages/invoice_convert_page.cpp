#include "features/invoices/presentation/pages/invoice_convert_page.h"

#include "core/errors/api_error_handler.h"
#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_load_more.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "di/service_registry.h"
#include "features/invoices/data/models/invoice_details_model.h"
#include "features/invoices/data/repositories/invoice_repository.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/cubit/invoice_creation_cubit.h"
#include "features/invoices/presentation/pages/invoice_creation_page.h"
#include "router/app_router.h"

#include <QVBoxLayout>

namespace korvo {

InvoiceConvertPage::InvoiceConvertPage(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("InvoiceConvertPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(new KorvoSpinner(32, 3, QColor::fromRgba(0xFF4169E1)), 1, Qt::AlignCenter);
    startDetached(load(), QStringLiteral("InvoiceConvertPage"));
}

InvoiceConvertPage::~InvoiceConvertPage()
{
    if (m_cart) {
        m_cart->close();
    }
    if (m_form) {
        m_form->close();
    }
}

void InvoiceConvertPage::setContent(QWidget *content)
{
    discardLayoutItems(m_column);
    m_column->addWidget(content, 1);
}

void InvoiceConvertPage::showMessage(const QString &text)
{
    m_message = text;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(14);
    column->addWidget(
        new KorvoIconView(KorvoIcon::errorOutline, 56, [] { return QColor::fromRgba(0xFFFC1854); }), 0,
        Qt::AlignHCenter);
    auto *label = new KorvoLabel(text, [] { return KorvoText::body().withWeight(500); });
    label->setObjectName(QStringLiteral("message"));
    label->setWrap(true);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    auto *back = new KorvoButton(l10n::text(u"back"), KorvoButtonVariant::outline);
    back->setObjectName(QStringLiteral("back"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_in.router && m_in.router->canPop()) {
            m_in.router->pop();
        } else if (m_in.router) {
            m_in.router->go(QStringLiteral("/main"));
        }
    });
    setContent(box);
}

QCoro::Task<void> InvoiceConvertPage::load()
{
    QPointer<InvoiceConvertPage> self(this);
    std::optional<InvoiceDetailsModel> details;
    QString failure;
    try {
        auto reading = m_in.details(m_in.quotationId);
        details = co_await std::move(reading);
        if (!details) {
            failure = l10n::text(u"failed_to_load_invoice_details");
        }
    } catch (...) {
        failure = ApiErrorHandler::getReadableMessage(std::current_exception());
    }
    if (!self) {
        co_return;
    }
    if (!failure.isEmpty()) {
        showMessage(failure);
        KorvoSnackbar::show(this, failure, KorvoSnackbarKind::error);
        co_return;
    }
    if (details->type != InvoiceTypeModel::Offer) {
        showMessage(l10n::text(u"invalid_quotation_for_conversion"));
        co_return;
    }
    m_cart = m_in.makeCart();
    m_form = m_in.makeForm();
    CheckoutPageInputs view;
    view.invoiceType = InvoiceTypeModel::Sale;
    view.quotationId = details->id;
    m_checkout = new InvoiceCreationPageView(view, m_form, m_cart, m_in.router);
    setContent(m_checkout);

    // Both holders stay alive until their loads end, also when the page goes first.
    std::shared_ptr<CartCubit> cart = m_cart;
    std::shared_ptr<InvoiceCreationCubit> form = m_form;
    auto filling = cart->loadCartFromInvoice(*details, InvoiceTypeModel::Sale, false);
    const CartState filled = co_await std::move(filling);
    if (self && filled.kind == CartState::Kind::Error && !filled.message.isEmpty()) {
        KorvoSnackbar::show(this, filled.message, KorvoSnackbarKind::error);
    }
    auto loading
        = form->loadAllDataWithPreselection(InvoiceTypeModel::Sale, details->customerId, details->supplierId);
    co_await std::move(loading);
}

namespace InvoiceConvertPageFactory {

QWidget *create(const QString &quotationId)
{
    di::ServiceRegistry &registry = di::sl();
    InvoiceConvertPage::Inputs in;
    in.quotationId = quotationId;
    in.details = [&registry](QString id) {
        return registry.get<InvoiceRepository>().getInvoiceDetails(std::move(id));
    };
    in.makeCart = [&registry] { return std::shared_ptr<CartCubit>(registry.make<CartCubit>()); };
    in.makeForm = [&registry] {
        return std::shared_ptr<InvoiceCreationCubit>(registry.make<InvoiceCreationCubit>());
    };
    in.router = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    return new InvoiceConvertPage(std::move(in));
}

} // namespace InvoiceConvertPageFactory

} // namespace korvo

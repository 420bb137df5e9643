#include "features/auth/presentation/pages/customer_register_page.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_dialog.h"
#include "design/layout/adaptive_layout.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_language_switch.h"
#include "di/service_registry.h"
#include "features/auth/presentation/cubit/customer_register_cubit.h"
#include "features/auth/presentation/layers/register_layouts.h"
#include "features/auth/presentation/partner_code_checker.h"
#include "features/auth/presentation/register_form_rules.h"
#include "features/auth/presentation/widgets/auth_look.h"
#include "router/app_router.h"

#include <QTimer>
#include <QVBoxLayout>
#include <QVariantMap>

namespace korvo {

namespace {
namespace customer_register_page_cpp {

QCoro::Task<void> registerCompany(std::shared_ptr<CustomerRegisterCubit> cubit, RegistrationForm form)
{
    auto task = cubit->registerCompany(std::move(form));
    co_await std::move(task);
}

QCoro::Task<void> check(QPointer<CustomerRegisterPage> page, PartnerCodeChecker *checker, QString code,
    int ticket, std::function<void(int, PartnerCodeStatus)> deliver)
{
    auto task = checker->check(code);
    const PartnerCodeStatus status = co_await std::move(task);
    if (page) {
        deliver(ticket, status);
    }
}

} // namespace customer_register_page_cpp
} // namespace

CustomerRegisterPage::CustomerRegisterPage(const QString &referralCode, QWidget *parent)
    : CustomerRegisterPage(std::shared_ptr<CustomerRegisterCubit>(di::sl().make<CustomerRegisterCubit>()),
        di::sl().get<router::AppRouter>(),
        di::sl().isRegistered<PartnerCodeChecker>() ? &di::sl().get<PartnerCodeChecker>() : nullptr,
        referralCode, parent)
{
}

CustomerRegisterPage::CustomerRegisterPage(std::shared_ptr<CustomerRegisterCubit> cubit,
    router::AppRouter &router, PartnerCodeChecker *checker, const QString &referralCode, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_router(&router)
    , m_checker(checker)
{
    setObjectName(QStringLiteral("CustomerRegisterPage"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    TourScreen::attach(this, QStringLiteral("register"));
    auto wire = [this](RegisterLayout *layout) {
        connect(layout, &RegisterLayout::registerRequested, this, &CustomerRegisterPage::submit);
        connect(layout, &RegisterLayout::loginRequested, this, [this] {
            if (m_router) {
                m_router->replace(QStringLiteral("/login"));
            }
        });
        connect(layout, &RegisterLayout::languageChanged, layout, &switchAppLanguage);
        connect(layout->partnerSection(), &RegisterPartnerCodeSection::codeChanged, this,
            &CustomerRegisterPage::checkPartnerCode);
        layout->setLoading(m_cubit->state().kind == CustomerRegisterState::Kind::loading);
        // A code put in from a referral link is checked without a keystroke.
        const QString code = layout->partnerSection()->text();
        if (!code.trimmed().isEmpty()) {
            QTimer::singleShot(0, this, [this, code] { checkPartnerCode(code); });
        }
        return layout;
    };
    m_layout
        = new AdaptiveLayout([referralCode, wire] { return wire(new RegisterMobileLayout(referralCode)); },
            [referralCode, wire] { return wire(new RegisterDesktopLayout(referralCode)); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_layout);
    connect(m_cubit.get(), &CustomerRegisterCubit::stateChanged, this, &CustomerRegisterPage::onState);
}

CustomerRegisterPage::~CustomerRegisterPage()
{
    m_cubit->close();
}

void CustomerRegisterPage::submit(const RegisterValues &values)
{
    RegistrationForm form;
    form.companyName = values.companyName;
    form.companyEmail = values.companyEmail.value_or(QString());
    form.companyPhone = values.companyPhone.value_or(QString());
    form.companyAddress = values.companyAddress.value_or(QString());
    form.userName = values.userName;
    form.adminEmail = values.adminEmail;
    form.adminPhone = values.adminPhone.value_or(QString());
    form.password = values.password;
    form.passwordConfirmation = values.passwordConfirmation;
    form.partnerCode = values.partnerCode.value_or(QString());
    startDetached(customer_register_page_cpp::registerCompany(m_cubit, std::move(form)),
        QStringLiteral("CustomerRegisterPage"));
}

void CustomerRegisterPage::checkPartnerCode(const QString &text)
{
    auto *layout = qobject_cast<RegisterLayout *>(m_layout->current());
    if (!layout) {
        return;
    }
    const int ticket = ++m_check;
    const QString code = register_rules::normalizedPartnerCode(text);
    if (code.isEmpty() || register_rules::partnerCode(code)) {
        layout->partnerSection()->setStatus(PartnerCodeStatus::idle);
        return;
    }
    if (!m_checker) {
        // Nobody can check codes here: registration stays possible.
        layout->partnerSection()->setStatus(PartnerCodeStatus::unavailable);
        return;
    }
    layout->partnerSection()->setStatus(PartnerCodeStatus::checking);
    startDetached(
        customer_register_page_cpp::check(QPointer<CustomerRegisterPage>(this), m_checker, code, ticket,
            [this](int answered, PartnerCodeStatus status) {
                // Only the answer to the latest text counts.
                auto *current = qobject_cast<RegisterLayout *>(m_layout->current());
                if (answered == m_check && current) {
                    current->partnerSection()->setStatus(status);
                }
            }),
        QStringLiteral("CustomerRegisterPage"));
}

void CustomerRegisterPage::onState(const CustomerRegisterState &state)
{
    if (auto *layout = qobject_cast<RegisterLayout *>(m_layout->current())) {
        layout->setLoading(state.kind == CustomerRegisterState::Kind::loading);
    }
    const bool desktop = m_layout->isDesktop();
    auto show = [this, desktop](const QString &message, bool success) {
        if (desktop) {
            KorvoSnackbar::show(
                this, message, success ? KorvoSnackbarKind::success : KorvoSnackbarKind::error);
        } else {
            auth_look::toast(
                this, message, success ? auth_look::ToastKind::success : auth_look::ToastKind::error);
        }
    };
    if (state.kind == CustomerRegisterState::Kind::success) {
        show(state.message, true);
        if (m_router) {
            m_router->replace(QStringLiteral("/verify-email"),
                QVariantMap {
                    { QStringLiteral("email"), state.email }, { QStringLiteral("userId"), state.userId } });
        }
    } else if (state.kind == CustomerRegisterState::Kind::error) {
        show(state.message, false);
    }
}

} // namespace korvo

#include "features/splash/presentation/pages/splash_page.h"

#include "core/utils/detached_task.h"
#include "design/layout/adaptive_layout.h"
#include "di/service_registry.h"
#include "features/splash/presentation/cubit/splash_cubit.h"
#include "features/splash/presentation/layers/desktop/desktop_layout.h"
#include "features/splash/presentation/layers/mobile/mobile_layout.h"
#include "router/app_router.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace splash_page_cpp {

// Keeps the state holder alive for as long as its flow runs, whatever happens to the page.
QCoro::Task<void> runFlow(std::shared_ptr<SplashCubit> cubit)
{
    auto flow = cubit->checkCompanySettingsAndNavigate();
    co_await std::move(flow);
}

} // namespace splash_page_cpp
} // namespace

SplashPage::SplashPage(QWidget *parent)
    : SplashPage(
        std::shared_ptr<SplashCubit>(di::sl().make<SplashCubit>()), di::sl().get<router::AppRouter>(), parent)
{
}

SplashPage::SplashPage(std::shared_ptr<SplashCubit> cubit, router::AppRouter &router, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_router(&router)
{
    setObjectName(QStringLiteral("SplashPage"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_layout = new AdaptiveLayout(
        [] { return new splash::MobileLayout; }, [] { return new splash::DesktopLayout; });
    column->addWidget(m_layout, 1);
    m_failure = new QLabel(this);
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->hide();
    column->addWidget(m_failure);

    connect(m_cubit.get(), &SplashCubit::stateChanged, this, &SplashPage::onState);
}

SplashPage::~SplashPage()
{
    // A flow step that ends later finds the splash gone and goes nowhere.
    m_cubit->close();
}

QString SplashPage::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void SplashPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started) {
        return;
    }
    m_started = true;
    // Right after the first frame.
    QTimer::singleShot(0, this,
        [cubit = m_cubit] { startDetached(splash_page_cpp::runFlow(cubit), QStringLiteral("SplashPage")); });
}

void SplashPage::onState(const SplashState &state)
{
    if (state.phase == SplashState::Phase::Failed) {
        m_failure->setText(state.failure);
        m_failure->show();
        return;
    }
    if (state.phase == SplashState::Phase::Done && m_router) {
        m_router->go(state.destination);
    }
}

} // namespace korvo

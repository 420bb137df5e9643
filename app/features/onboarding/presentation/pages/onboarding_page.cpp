#include "features/onboarding/presentation/pages/onboarding_page.h"

#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "design/tour/tour_registry.h"
#include "design/utils/app_language_switch.h"
#include "di/service_registry.h"
#include "features/onboarding/presentation/onboarding_slides.h"
#include "features/onboarding/presentation/widgets/onboarding_widgets.h"
#include "router/app_router.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace korvo {

namespace {
namespace onboarding_page_cpp {

QCoro::Task<void> storeAndLeave(
    PreferenceStore *store, QPointer<OnboardingPage> page, QPointer<router::AppRouter> router)
{
    // The store keeps the value in memory at once, so this run treats onboarding as done even
    // when the write to storage fails.
    auto write = store->write(OnboardingPage::kCompletedKey, true);
    co_await std::move(write);
    if (page && router) {
        router->replace(QStringLiteral("/login"));
    }
}

} // namespace onboarding_page_cpp
} // namespace

const QString OnboardingPage::kCompletedKey = QStringLiteral("onboarding_completed");

OnboardingPage::OnboardingPage(QWidget *parent)
    : OnboardingPage(
        di::sl().get<PreferenceStore>(), di::sl().get<router::AppRouter>(), &switchAppLanguage, parent)
{
}

OnboardingPage::OnboardingPage(PreferenceStore &store, router::AppRouter &router,
    std::function<void(const QString &)> changeLanguage, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_router(&router)
    , m_changeLanguage(std::move(changeLanguage))
    , m_backdrop(new OnboardingBackdrop(this))
    , m_column(new QWidget(this))
    , m_topBar(new OnboardingTopBar(currentAppLanguage(), m_column))
    , m_pager(new OnboardingPager(m_column))
    , m_footer(new OnboardingFooter(m_column))
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("OnboardingPage"));
    setAutoFillBackground(true);
    QPalette base = palette();
    base.setColor(QPalette::Window, QColor::fromRgba(onboarding::kBaseColor));
    setPalette(base);
    setFocusPolicy(Qt::StrongFocus);
    TourScreen::attach(this, QStringLiteral("onboarding"));

    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_pager, 1);
    column->addWidget(m_footer);

    m_animation->setDuration(kSlideMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setPage(value.toDouble()); });

    connect(m_topBar, &OnboardingTopBar::skipRequested, this, &OnboardingPage::complete);
    connect(m_topBar, &OnboardingTopBar::languageChanged, this, [this](const QString &code) {
        if (m_changeLanguage) {
            m_changeLanguage(code);
        }
    });
    connect(m_footer, &OnboardingFooter::nextRequested, this, &OnboardingPage::next);
    connect(m_footer, &OnboardingFooter::backRequested, this, &OnboardingPage::back);
    connect(m_pager, &OnboardingPager::dragged, this, [this](double page) {
        m_animation->stop();
        setPage(page);
    });
    connect(m_pager, &OnboardingPager::released, this, &OnboardingPage::animateTo);

    // The first two photos load with the first frame.
    OnboardingBackdrop::precacheAround(0);
    setPage(0);
}

OnboardingPage::~OnboardingPage() = default;

bool OnboardingPage::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void OnboardingPage::finishAnimation()
{
    if (isAnimating()) {
        m_animation->setCurrentTime(m_animation->duration());
        m_animation->stop();
    }
}

void OnboardingPage::setPage(double page)
{
    m_page = std::clamp(page, 0.0, double(onboarding::kLastIndex));
    m_backdrop->setPage(m_page);
    m_pager->setPage(m_page);
    m_footer->setPage(m_page);
    const int current = onboarding::currentIndex(m_page);
    m_topBar->setSkipVisible(current < onboarding::kLastIndex);
    // The page view reports a new page once the rounded page changes.
    if (current != m_index) {
        m_index = current;
        OnboardingBackdrop::precacheAround(m_index);
    }
}

void OnboardingPage::animateTo(int index)
{
    m_animation->stop();
    m_animation->setStartValue(m_page);
    m_animation->setEndValue(double(std::clamp(index, 0, onboarding::kLastIndex)));
    m_animation->start();
}

void OnboardingPage::back()
{
    animateTo(m_index - 1);
}

void OnboardingPage::next()
{
    if (m_index < onboarding::kLastIndex) {
        animateTo(m_index + 1);
    } else {
        complete();
    }
}

void OnboardingPage::complete()
{
    if (m_completing) {
        return;
    }
    m_completing = true;
    startDetached(onboarding_page_cpp::storeAndLeave(&m_store, QPointer<OnboardingPage>(this), m_router),
        QStringLiteral("OnboardingPage"));
}

void OnboardingPage::resizeEvent(QResizeEvent *)
{
    place();
}

void OnboardingPage::place()
{
    m_backdrop->setGeometry(rect());
    const int w = std::min(width(), 720);
    m_column->setGeometry((width() - w) / 2, 0, w, height());
}

void OnboardingPage::keyPressEvent(QKeyEvent *event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Arrow keys move between slides only; completing takes the button.
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) {
        const bool forward = (event->key() == Qt::Key_Right) != rtl;
        animateTo(m_index + (forward ? 1 : -1));
    } else {
        QWidget::keyPressEvent(event);
    }
}

} // namespace korvo

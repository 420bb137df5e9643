#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace korvo {

class PreferenceStore;
class OnboardingBackdrop;
class OnboardingTopBar;
class OnboardingPager;
class OnboardingFooter;

namespace router {
class AppRouter;
}

// The page of "/onboarding": five slides that present the product before the first sign-in.
// Finishing or skipping them stores "onboarding_completed" and replaces the page with "/login".
class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    static const QString kCompletedKey; // "onboarding_completed"
    static constexpr int kSlideMs = 420;

    // The settings store and the router of the process's registry.
    explicit OnboardingPage(QWidget *parent = nullptr);
    OnboardingPage(PreferenceStore &store, router::AppRouter &router,
        std::function<void(const QString &)> changeLanguage, QWidget *parent = nullptr);
    ~OnboardingPage() override;

    // The fractional page the view shows now, and the slide index the page view reported last.
    double page() const { return m_page; }
    int currentIndex() const { return m_index; }
    bool isAnimating() const;
    // Jumps a running slide animation to its end (tests, screenshots).
    void finishAnimation();
    // Shows a fractional page as a swipe would.
    void setPage(double page);

    OnboardingBackdrop *backdrop() const { return m_backdrop; }
    OnboardingTopBar *topBar() const { return m_topBar; }
    OnboardingPager *pager() const { return m_pager; }
    OnboardingFooter *footer() const { return m_footer; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void back();
    void next();
    void complete();
    void animateTo(int index);
    void place();

    PreferenceStore &m_store;
    QPointer<router::AppRouter> m_router;
    std::function<void(const QString &)> m_changeLanguage;
    OnboardingBackdrop *m_backdrop;
    QWidget *m_column;
    OnboardingTopBar *m_topBar;
    OnboardingPager *m_pager;
    OnboardingFooter *m_footer;
    QVariantAnimation *m_animation;
    double m_page = 0;
    int m_index = 0;
    bool m_completing = false;
};

} // namespace korvo

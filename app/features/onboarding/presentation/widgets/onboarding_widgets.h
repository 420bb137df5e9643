#pragma once

#include "features/onboarding/presentation/onboarding_slides.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>
#include <utility>
#include <vector>

namespace korvo {

class LanguageSwitchPill;

namespace korvo_ui {
class Transition;
}

// The photo layers of the slides either side of a fractional page, with their parallax and a
// scrim tinted by the blended accent. A photo that cannot be read is an accent gradient.
class OnboardingBackdrop : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingBackdrop(QWidget *parent = nullptr);
    void setPage(double page);
    double page() const { return m_page; }
    // Loads the photos of slides index and index + 1 into the picture cache.
    static void precacheAround(int index);
    static bool isCached(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_page = 0;
};

// A tappable item that fades in and out and takes no clicks or keys while hidden.
class OnboardingFadingButton : public QAbstractButton {
    Q_OBJECT
public:
    OnboardingFadingButton(int fadeMs, QWidget *parent = nullptr);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    double opacity() const;

protected:
    bool hitButton(const QPoint &pos) const override;
    korvo_ui::Transition *m_fade;
    bool m_shown = true;
};

// Logo, language switch and skip.
class OnboardingTopBar : public QWidget {
    Q_OBJECT
public:
    OnboardingTopBar(const QString &languageCode, QWidget *parent = nullptr);
    void setSkipVisible(bool visible);
    QAbstractButton *skipButton() const { return m_skip; }
    LanguageSwitchPill *languagePill() const { return m_pill; }

Q_SIGNALS:
    void languageChanged(const QString &code);
    void skipRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OnboardingFadingButton *m_skip;
    LanguageSwitchPill *m_pill;
};

// One slide's text block: badge, title, description and tags; fades and sinks with |offset|.
class OnboardingSlideView : public QWidget {
    Q_OBJECT
public:
    OnboardingSlideView(const OnboardingSlide &slide, QWidget *parent = nullptr);
    void setOffset(double offset);
    double opacity() const;
    double sink() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OnboardingSlide m_slide;
    double m_offset = 0;
};

// The horizontal strip of the five slide views; a drag moves the page with the pointer, and a
// quick flick goes on to the neighbouring slide however short it was.
class OnboardingPager : public QWidget {
    Q_OBJECT
public:
    // Pointer speed (logical px/s) from which a release counts as a flick.
    static constexpr double kFlingSpeed = 300;

    explicit OnboardingPager(QWidget *parent = nullptr);
    void setPage(double page);
    OnboardingSlideView *slideView(int index) const { return m_views[size_t(index)]; }

    // The slide a release settles on: the nearest one, or for a flick (speed in pages per
    // second, positive forward) the next one in the flick's direction.
    static int settleIndex(double page, double pagesPerSecond, double pageWidth);

Q_SIGNALS:
    void dragged(double page);
    void released(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void place();
    double pageFor(double x) const;
    void sample(const QMouseEvent *event);
    // Pages per second over the last 100 ms of the drag, positive forward.
    double velocity() const;
    std::array<OnboardingSlideView *, onboarding::kSlideCount> m_views {};
    double m_page = 0;
    bool m_dragging = false;
    double m_dragX = 0;
    double m_dragPage = 0;
    std::vector<std::pair<quint64, double>> m_samples; // (time ms, x)
};

// Back circle, page dots and the main button.
class OnboardingFooter : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingFooter(QWidget *parent = nullptr);
    void setPage(double page);
    OnboardingFadingButton *backButton() const { return m_back; }
    QAbstractButton *primaryButton() const { return m_primary; }
    // Width of dot i as drawn now.
    double dotWidth(int index) const;
    QColor dotColor(int index) const;
    bool isLast() const;

Q_SIGNALS:
    void nextRequested();
    void backRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    double unit(double n) const;
    OnboardingFadingButton *m_back;
    QAbstractButton *m_primary;
    double m_page = 0;
};

} // namespace korvo

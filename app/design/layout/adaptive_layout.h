#pragma once

#include <QWidget>
#include <functional>

class QStackedLayout;

namespace korvo {

class ThemeCubit;
class FontScaleCubit;
namespace korvo_ui {
class PaletteTransition;
}

// Picks the desktop or the mobile build of a page from the recorded size of the whole app
// (desktop when wider than 1000 and not phone-sized) and swaps on every change across the line.
class AdaptiveLayout : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    AdaptiveLayout(Builder mobile, Builder desktop, QWidget *parent = nullptr);

    bool isDesktop() const { return m_isDesktop; }
    QWidget *current() const { return m_current; }

private:
    void evaluate();
    Builder m_mobileBuilder;
    Builder m_desktopBuilder;
    QWidget *m_current = nullptr;
    bool m_isDesktop = false;
    bool m_built = false;
};

// Keeps form-like pages readable on wide windows: above a recorded width of 1000 the child is
// limited to maxWidth and centred at the top.
class DesktopConstrained : public QWidget {
    Q_OBJECT
public:
    DesktopConstrained(QWidget *child, double maxWidth, QWidget *parent = nullptr);
    bool isConstrained() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QWidget *m_child;
    double m_maxWidth;
};

// The root of the app's view tree: records the size of the app area, follows the text-size
// preference and, after a change of theme or language, drops the whole tree for one frame
// (a plain box) and builds it anew so every widget re-reads the palette and the texts.
class AppFrame : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    AppFrame(Builder content, ThemeCubit *theme = nullptr, FontScaleCubit *fontScale = nullptr,
        QWidget *parent = nullptr);

    bool isDropping() const { return m_dropping; }
    QWidget *content() const { return m_content; }
    // Rebuild after one frame (theme or language change). A second request meanwhile is absorbed.
    void drop();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    Builder m_builder;
    QWidget *m_content = nullptr;
    korvo_ui::PaletteTransition *m_paletteTransition = nullptr;
    bool m_dropping = false;
};

} // namespace korvo

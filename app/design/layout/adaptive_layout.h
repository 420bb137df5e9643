#pragma once

#include <QWidget>
#include <functional>

namespace korvo {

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
// factor and, after a change of theme or language, drops the whole tree for one frame
// (a plain box) and builds it anew so every widget re-reads the palette and the texts.
// It knows no preference: text sizes and colours come from the current `Appearance`, and whoever
// changes it reports the change (the theme feature does, see theme_frame_binding.h).
class AppFrame : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    explicit AppFrame(Builder content, QWidget *parent = nullptr);

    bool isDropping() const { return m_dropping; }
    QWidget *content() const { return m_content; }
    // Rebuild after one frame (theme or language change). A second request meanwhile is absorbed.
    void drop();
    // The appearance has a new text-size factor: the tree is rebuilt at it.
    void textFactorChanged();
    // The active palette has switched between light and dark: the stock palette moves to it and
    // the tree is rebuilt.
    void paletteChanged();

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

#pragma once

#include "core/theme/system_bars_colors.h"
#include "core/theme/system_bars_registry.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace korvo {

// A page's frame for the bar colours: an app bar on top, the body, a navigation bar at the
// bottom, over an optional background colour.
class PageScaffold : public QWidget {
    Q_OBJECT
public:
    explicit PageScaffold(QWidget *parent = nullptr);

    // `standard`: the program's own app bar, which takes the theme's app-bar colour when its
    // own background is not filled.
    void setAppBar(QWidget *appBar, bool standard = false);
    void setBody(QWidget *body);
    void setBottomBar(QWidget *bottomBar);
    void setBackground(std::optional<QColor> colour);

    QWidget *appBar() const { return m_appBar; }
    QWidget *bottomBar() const { return m_bottomBar; }
    bool hasStandardAppBar() const { return m_standardAppBar; }
    std::optional<QColor> background() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place(QPointer<QWidget> &slot, QWidget *widget, int index);
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_appBar;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bottomBar;
    bool m_standardAppBar = false;
    std::optional<QColor> m_background;
};

struct SystemBarsOptions {
    std::optional<QColor> statusBarColor {};
    std::optional<QColor> navigationBarColor {};
    bool enabled = true;
    bool fromChild = true;
};

// Wraps a page and registers the bar colours it wants with `systemBars()` while it lives and
// is enabled: the explicit colours, the rest read from the page's frame when `fromChild`.
// Shows the page unchanged.
class SystemBars : public QWidget {
    Q_OBJECT
public:
    using Options = SystemBarsOptions;
    explicit SystemBars(QWidget *child, Options options = {}, QWidget *parent = nullptr);
    ~SystemBars() override;

    void setOptions(Options options);
    const Options &options() const { return m_options; }
    // Reads the page again (after its frame changed).
    void sync();

    bool isRegistered() const { return m_entry.has_value(); }
    system_bars_colors::BarColors colours() const { return { m_top, m_bottom }; }

    // What the colour rules see of a widget and of a page frame.
    static std::shared_ptr<const system_bars_colors::BarView> describe(const QWidget *widget);
    static std::optional<system_bars_colors::ScaffoldView> describePage(const QWidget *page);
    static system_bars_colors::BarTheme currentTheme();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *m_child;
    Options m_options;
    // The registry the entry went into, which may go before the page.
    QPointer<SystemBarsRegistry> m_registry;
    std::optional<SystemBarsRegistry::EntryId> m_entry;
    std::optional<QColor> m_top;
    std::optional<QColor> m_bottom;
};

} // namespace korvo

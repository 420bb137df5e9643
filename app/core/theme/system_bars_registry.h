#pragma once

#include <QColor>
#include <QObject>
#include <optional>
#include <vector>

namespace korvo {

// The colours the shown pages want for the system's status bar (top) and navigation bar
// (bottom). Pages register while shown; the resolved colour of each bar is that of the most
// recently registered live entry that sets it, chosen for each bar on its own.
class SystemBarsRegistry : public QObject {
    Q_OBJECT
public:
    using EntryId = int;

    EntryId add(std::optional<QColor> top, std::optional<QColor> bottom);
    void update(EntryId id, std::optional<QColor> top, std::optional<QColor> bottom);
    void remove(EntryId id);

    std::optional<QColor> statusBarColor() const { return m_status; }
    std::optional<QColor> navigationBarColor() const { return m_navigation; }

Q_SIGNALS:
    // Either resolved colour changed.
    void changed();

private:
    struct Entry {
        EntryId id;
        std::optional<QColor> top;
        std::optional<QColor> bottom;
    };
    void resolve();
    std::vector<Entry> m_entries;
    EntryId m_nextId = 1;
    std::optional<QColor> m_status;
    std::optional<QColor> m_navigation;
};

// The registry's (user-interface thread); windows drawn without one (the customer display)
// share a plain one.
SystemBarsRegistry &systemBars();

// How the bars are declared to the platform (the registry's `SystemBarStylePlatform`): icon
// brightness per bar. Desktop systems have no such bars: their declaration goes nowhere.
struct SystemBarStyle {
    bool lightStatusIcons = false;
    bool lightNavigationIcons = false;
    bool statusBarIsDark = false; // for platforms that ask for the bar's own brightness
    bool operator==(const SystemBarStyle &) const = default;
};

class SystemBarStylePlatform {
public:
    virtual ~SystemBarStylePlatform();
    virtual void declare(const SystemBarStyle &style) = 0;
};

class NoSystemBarStyle : public SystemBarStylePlatform {
public:
    void declare(const SystemBarStyle &) override { }
};

// The toolkit's estimate of whether a colour reads as dark (icons over it should be light).
bool isEstimatedDark(const QColor &color);

} // namespace korvo

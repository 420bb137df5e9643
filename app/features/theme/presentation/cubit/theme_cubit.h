#pragma once

#include <QObject>
#include <QString>

namespace korvo {

class PreferenceStore;
struct Appearance;

struct ThemeState {
    bool isDarkMode = false;
    bool operator==(const ThemeState &) const = default;
    QString toString() const;
};

// Holds light or dark mode. The appearance every palette reads is switched before the state
// reaches any view, so every repaint it triggers reads the new colours.
class ThemeCubit : public QObject {
    Q_OBJECT
public:
    // Starts light and applies the stored "theme_mode" at once.
    ThemeCubit(PreferenceStore &store, Appearance &appearance, QObject *parent = nullptr);

    const ThemeState &state() const { return m_state; }
    // Applies the mode at once, then stores it; a failed write keeps the applied mode.
    void setDarkMode(bool dark);
    void close() { m_closed = true; }

Q_SIGNALS:
    void stateChanged(const korvo::ThemeState &state);

private:
    void emitMode(bool dark);

    PreferenceStore &m_store;
    Appearance &m_appearance;
    ThemeState m_state;
    bool m_closed = false;
};

} // namespace korvo

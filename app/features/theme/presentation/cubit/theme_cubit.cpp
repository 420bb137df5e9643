#include "features/theme/presentation/cubit/theme_cubit.h"

#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"

namespace korvo {

namespace {
namespace theme_cubit {
const QString kKey = QStringLiteral("theme_mode");
} // namespace theme_cubit
} // namespace

QString ThemeState::toString() const
{
    const QString mode = isDarkMode ? QStringLiteral("ThemeMode.dark") : QStringLiteral("ThemeMode.light");
    const QString flag = isDarkMode ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("ThemeState(themeMode: ") + mode + QStringLiteral(", isDarkMode: ") + flag + u')';
}

ThemeCubit::ThemeCubit(PreferenceStore &store, Appearance &appearance, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_appearance(appearance)
{
    // Anything but a stored boolean true means light.
    emitMode(m_store.getBool(theme_cubit::kKey).value_or(false));
}

void ThemeCubit::setDarkMode(bool dark)
{
    emitMode(dark);
    // The write runs on; its failure is ignored and the applied mode stays for this run.
    m_store.write(theme_cubit::kKey, dark);
}

void ThemeCubit::emitMode(bool dark)
{
    m_appearance.dark = dark;
    const ThemeState next { dark };
    if (m_closed || next == m_state) {
        return;
    }
    m_state = next;
    Q_EMIT stateChanged(m_state);
}

} // namespace korvo

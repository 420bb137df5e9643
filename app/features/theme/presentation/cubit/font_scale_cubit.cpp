#include "features/theme/presentation/cubit/font_scale_cubit.h"

#include "core/settings/preference_store.h"
#include "core/theme/appearance.h"

namespace korvo {

FontScaleCubit::FontScaleCubit(PreferenceStore &store, Appearance &appearance, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_appearance(appearance)
    , m_state(font_scale::fromName(store.getString(QStringLiteral("font_scale")).value_or(QString())))
{
    m_appearance.textFactor = font_scale::factor(m_state);
}

QCoro::Task<bool> FontScaleCubit::setScale(FontScale scale)
{
    if (scale == m_state) {
        co_return true;
    }
    m_state = scale;
    m_appearance.textFactor = font_scale::factor(scale);
    if (!m_closed) {
        Q_EMIT stateChanged(m_state);
    }
    co_return co_await m_store.write(QStringLiteral("font_scale"), font_scale::name(scale));
}

} // namespace korvo

#include "features/theme/presentation/cubit/font_scale_cubit.h"

#include "core/settings/preference_store.h"

namespace korvo {

FontScaleCubit::FontScaleCubit(PreferenceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_state(font_scale::fromName(store.getString(QStringLiteral("font_scale")).value_or(QString())))
{
}

QCoro::Task<bool> FontScaleCubit::setScale(FontScale scale)
{
    if (scale == m_state) {
        co_return true;
    }
    m_state = scale;
    if (!m_closed) {
        Q_EMIT stateChanged(m_state);
    }
    co_return co_await m_store.write(QStringLiteral("font_scale"), font_scale::name(scale));
}

} // namespace korvo

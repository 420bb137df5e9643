#include "core/utils/sound_helper.h"

#include "core/settings/preference_store.h"
#include "di/service_registry.h"

#include <QDebug>
#include <exception>

namespace korvo {

SoundPlayer::~SoundPlayer() = default;

void SoundHelper::playAddToCart()
{
    try {
        di::ServiceRegistry &registry = di::sl();
        if (!registry.get<PreferenceStore>().getBool(QStringLiteral("isSound")).value_or(true)) {
            return;
        }
        if (!registry.get<SoundPlayer>().play(QStringLiteral("sounds/add_to_cart.mp3"))) {
            qDebug() << "SoundHelper: playAddToCart error: the sound could not be started";
        }
    } catch (const std::exception &error) {
        qDebug() << "SoundHelper: playAddToCart error:" << error.what();
    }
}

} // namespace korvo

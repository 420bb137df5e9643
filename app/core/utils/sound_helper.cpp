#include "core/utils/sound_helper.h"

#include "core/settings/preference_store.h"

#include <QDebug>
#include <exception>

namespace korvo {

namespace {
namespace sound_helper {

class SilentPlayer : public SoundPlayer {
public:
    bool play(const QString &) override { return true; }
};

SoundPlayer *gRegistered = nullptr;

} // namespace sound_helper
} // namespace

SoundPlayer::~SoundPlayer() = default;

SoundPlayer &SoundPlayer::instance()
{
    static sound_helper::SilentPlayer silent;
    return sound_helper::gRegistered ? *sound_helper::gRegistered : silent;
}

void SoundPlayer::setInstance(SoundPlayer *player)
{
    sound_helper::gRegistered = player;
}

void SoundHelper::playAddToCart()
{
    try {
        if (!PreferenceStore::instance().getBool(QStringLiteral("isSound")).value_or(true)) {
            return;
        }
        if (!SoundPlayer::instance().play(QStringLiteral("sounds/add_to_cart.mp3"))) {
            qDebug() << "SoundHelper: playAddToCart error: the sound could not be started";
        }
    } catch (const std::exception &error) {
        qDebug() << "SoundHelper: playAddToCart error:" << error.what();
    }
}

} // namespace korvo

#pragma once

#include <QString>

namespace korvo {

// Plays short sounds of the interface. Qt Multimedia is not part of this build yet, so the
// registered player is silent until a real one (qt6-multimedia-dev) registers itself.
class SoundPlayer {
public:
    virtual ~SoundPlayer();
    // Starts the asset from its beginning (restarting it when already playing); false on failure.
    virtual bool play(const QString &asset) = 0;

    static SoundPlayer &instance();
    static void setInstance(SoundPlayer *player);
};

namespace SoundHelper {
// The add-to-cart sound, unless the "isSound" setting is off; failures are logged, never thrown.
void playAddToCart();
} // namespace SoundHelper

} // namespace korvo

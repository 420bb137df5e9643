#pragma once

#include <QString>

namespace korvo {

// Plays short sounds of the interface (the registry's `SoundPlayer`).
class SoundPlayer {
public:
    virtual ~SoundPlayer();
    // Starts the asset from its beginning (restarting it when already playing); false on failure.
    virtual bool play(const QString &asset) = 0;
};

// The player of a build without audio output: every sound "starts" and nothing is heard.
class SilentSoundPlayer : public SoundPlayer {
public:
    bool play(const QString &) override { return true; }
};

namespace SoundHelper {
// The add-to-cart sound through the registry's player, unless the registry's settings say
// "isSound" is off; failures are logged, never thrown.
void playAddToCart();
} // namespace SoundHelper

} // namespace korvo

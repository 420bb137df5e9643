#pragma once

namespace korvo {

class SoundPlayer;

// Feedback for a good or a rejected scan. The desktop has no haptics; the sound goes through
// the registry's player (silent in a build without audio output).
class ScannerFeedbackService {
public:
    explicit ScannerFeedbackService(SoundPlayer &player);

    void prepare();
    // The add-to-cart sound from its start; a failure is never the caller's.
    void onScanSuccess();
    // A heavy haptic impulse where there is one; never a sound.
    void onScanRejected();

private:
    SoundPlayer &m_player;
    bool m_prepared = false;
};

} // namespace korvo

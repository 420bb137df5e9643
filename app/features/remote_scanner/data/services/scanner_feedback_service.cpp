#include "features/remote_scanner/data/services/scanner_feedback_service.h"

#include "core/utils/sound_helper.h"

#include <QString>

namespace korvo {

ScannerFeedbackService::ScannerFeedbackService(SoundPlayer &player)
    : m_player(player)
{
}

void ScannerFeedbackService::prepare()
{
    // The player loads its assets itself; nothing to keep ready beyond the flag.
    m_prepared = true;
}

void ScannerFeedbackService::onScanSuccess()
{
    if (!m_prepared) {
        prepare();
    }
    (void)m_player.play(QStringLiteral("sounds/add_to_cart.mp3"));
}

void ScannerFeedbackService::onScanRejected() { }

} // namespace korvo

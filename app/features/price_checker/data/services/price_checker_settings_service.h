#pragma once

#include "features/price_checker/data/models/price_checker_settings.h"

#include <QList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// The price checker's settings for the whole program, and the log of codes that matched
// nothing so the shop can add them. Reads come from memory; writes go to the store in order.
class PriceCheckerSettingsService {
public:
    static inline const QString kSettingsKey = QStringLiteral("price_checker_settings");
    static inline const QString kUnmatchedKey = QStringLiteral("price_checker_unmatched");
    static constexpr int kUnmatchedLimit = 50;
    static constexpr int kMaxPinLength = 8;

    explicit PriceCheckerSettingsService(PreferenceStore &store, std::function<QDateTime()> clock = {});

    // Read from the store on first use; stored settings that do not read give the defaults.
    const PriceCheckerSettings &settings();
    // Takes effect at once; the write follows.
    QCoro::Task<void> save(PriceCheckerSettings settings);

    // The PIN is kept only as a salted hash. An empty PIN removes it.
    QCoro::Task<void> setExitPin(QString pin);
    // Compared in constant time; a PIN still stored in plain text is rewritten hashed once it
    // has matched.
    bool checkExitPin(const QString &typed);

    // Newest first; read afresh every time.
    QList<UnmatchedScan> unmatchedScans() const;
    QCoro::Task<void> logUnmatched(QString code);
    QCoro::Task<void> clearUnmatched();

private:
    PriceCheckerSettings read() const;

    PreferenceStore &m_store;
    std::function<QDateTime()> m_clock;
    std::optional<PriceCheckerSettings> m_cache;
};

} // namespace korvo

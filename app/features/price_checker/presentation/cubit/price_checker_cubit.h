#pragma once

#include "core/barcode/barcode_ingest.h"
#include "features/price_checker/data/models/price_checker_settings.h"
#include "features/price_checker/data/repositories/price_checker_repository.h"

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::connectivity {
class OneShotTimers;
}

namespace korvo {

class PriceCheckerSettingsService;

enum class PriceCheckerStatus { starting, idle, searching, found, notFound };

struct PriceCheckerState {
    PriceCheckerStatus status = PriceCheckerStatus::starting;
    std::optional<PriceLookupResult> result;
    QString lastCode;
    QString currencySymbol;
    int decimals = 2;
    int secondsLeft = 0;
    QString manualInput;
    bool keypadOpen = false;
    int scanCount = 0;

    bool operator==(const PriceCheckerState &) const = default;
};

// What the kiosk needs besides its lookup; anything unset is simply absent.
struct PriceCheckerInputs {
    using Lookup = std::function<QCoro::Task<std::optional<PriceLookupResult>>(ScannedCode)>;
    // Takes a reading's text and answers the function that stops the delivery.
    using ScanSource = std::function<std::function<void()>(std::function<void(const QString &)>)>;

    Lookup lookup;
    PriceCheckerSettingsService *settings = nullptr;
    BarcodeIngest ingest;
    // Phone scanners and the Bluetooth scanner, while the kiosk is open.
    std::vector<ScanSource> scanSources;
    std::function<void()> prepareFeedback;
    std::function<void()> foundFeedback;
    std::function<void()> rejectedFeedback;
    std::function<QCoro::Task<QString>()> currencySymbol;
    std::function<QCoro::Task<int>()> decimals;
    std::shared_ptr<connectivity::OneShotTimers> timers;
    // Milliseconds on a steady scale.
    std::function<qint64()> now;
};

// The price checker kiosk: takes readings from every scanner, drops double reads, looks each
// code up, logs codes that match nothing and returns to the idle picture after a while.
class PriceCheckerCubit : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDoubleRead { 800 };
    static constexpr int kMaxManualDigits = 20;

    explicit PriceCheckerCubit(PriceCheckerInputs inputs, QObject *parent = nullptr);
    ~PriceCheckerCubit() override;

    const PriceCheckerState &state() const { return m_state; }
    const PriceCheckerSettings &settings() const;

    QCoro::Task<void> start();
    QCoro::Task<void> submitBarcode(QString raw, std::optional<QString> composed = std::nullopt);
    QCoro::Task<void> submitManual();
    void appendDigit(const QString &digit);
    void backspace();
    void toggleKeypad();
    void backToIdle();
    void close();
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void stateChanged(const korvo::PriceCheckerState &state);

private:
    void emitState(PriceCheckerState state);
    void startCountdown();
    void tick();

    PriceCheckerInputs m_in;
    PriceCheckerState m_state;
    std::vector<std::function<void()>> m_stops;
    std::unique_ptr<QObject> m_countdown;
    QString m_lastText;
    qint64 m_lastAt = 0;
    bool m_hasLast = false;
    // Each accepted reading takes the next number; only the newest one's outcome is shown.
    quint64 m_readings = 0;
    bool m_closed = false;
};

} // namespace korvo

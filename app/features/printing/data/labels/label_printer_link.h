#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo::printing {

enum class BarcodePrinterTransport { bluetooth, ble, usb };

// A label printer found by a scan or remembered.
struct LabelPrinterDevice {
    std::optional<QString> name;
    std::optional<QString> address;

    // The address when there is one, else the name: devices with one key are one printer.
    QString key() const { return address && !address->isEmpty() ? *address : name.value_or(QString()); }
    bool operator==(const LabelPrinterDevice &) const = default;
};

// How the label printer service reaches printers of one transport. Failures may throw; the
// service turns them into false and a log line.
class LabelPrinterLink : public QObject {
    Q_OBJECT
public:
    // Printers found within `limit`.
    virtual QCoro::Task<std::vector<LabelPrinterDevice>> scan(std::chrono::milliseconds limit) = 0;
    virtual QCoro::Task<bool> open(LabelPrinterDevice device) = 0;
    virtual QCoro::Task<void> close() = 0;
    // The whole program, or false.
    virtual QCoro::Task<bool> send(QByteArray bytes) = 0;
    // Whether the link reports its own connection changes (a wireless link that drops).
    virtual bool reportsConnection() const { return false; }

Q_SIGNALS:
    void connectionChanged(bool connected);
};

// A transport this build cannot reach: nothing is found and nothing connects.
class UnavailableLabelPrinterLink : public LabelPrinterLink {
    Q_OBJECT
public:
    explicit UnavailableLabelPrinterLink(QString what);
    QCoro::Task<std::vector<LabelPrinterDevice>> scan(std::chrono::milliseconds limit) override;
    QCoro::Task<bool> open(LabelPrinterDevice device) override;
    QCoro::Task<void> close() override;
    QCoro::Task<bool> send(QByteArray bytes) override;

private:
    QString m_what;
};

} // namespace korvo::printing

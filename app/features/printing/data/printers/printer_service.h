#pragma once

#include "features/printing/data/printers/ble/ble_records.h"
#include "features/printing/data/printers/job_line.h"
#include "features/printing/data/printers/receipt_printer.h"
#include "features/printing/data/printers/remembered_printer.h"

#include <QImage>
#include <memory>

namespace korvo {
class Delay;
class PreferenceStore;
} // namespace korvo

namespace korvo::printing {

class BluetoothPrinterTransport;
class PrintSettingsService;

namespace bluetooth_keys {
inline const QString address = QStringLiteral("connected_printer_address");
inline const QString name = QStringLiteral("connected_printer_name");
inline const RememberedPrinter printer { address, name };
} // namespace bluetooth_keys

// Thrown by scanForPrinters when the adapter is off.
class BluetoothDisabledError : public std::runtime_error {
public:
    BluetoothDisabledError()
        : std::runtime_error("Bluetooth is not enabled")
    {
    }
};

// The receipt printer on classic Bluetooth: remembers the chosen printer, reconnects to it
// while the link is down, and sends receipts as ESC/POS rasters in paced chunks.
class PrinterService : public ReceiptPrinter {
    Q_OBJECT
public:
    static constexpr int wholeImageRows = 2000;
    static constexpr int sliceRows = 1200;
    static constexpr std::chrono::milliseconds initializeReconnectLimit { 10'000 };
    static constexpr std::chrono::milliseconds printReconnectLimit { 8'000 };
    static constexpr std::chrono::milliseconds enableWait { 2'000 };

    PrinterService(PreferenceStore &store, PrintSettingsService &settings,
        std::shared_ptr<BluetoothPrinterTransport> transport, std::shared_ptr<Delay> delay,
        QObject *parent = nullptr);
    ~PrinterService() override;

    // Throws what loading the settings throws; a failed reconnect is only logged.
    QCoro::Task<void> initialize() override;
    bool isConnected() const override { return m_connected; }
    std::optional<QString> printerName() const override { return m_savedName; }
    QCoro::Task<bool> printWidget(PrintView view) override;
    QCoro::Task<bool> printText(QString text) override;
    QCoro::Task<bool> sendRawBytes(QByteArray bytes) override;
    QCoro::Task<bool> sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit) override;
    QCoro::Task<void> restoreSavedPrinter() override;

    // Named paired devices. Throws BluetoothDisabledError when the adapter is off.
    QCoro::Task<QList<BluetoothPrinter>> scanForPrinters();
    // False without an adapter; otherwise whether it is on 2 s after asking for it.
    QCoro::Task<bool> requestBluetoothEnable();
    QCoro::Task<bool> connectToPrinter(BluetoothPrinter printer);
    QCoro::Task<void> disconnect();
    QCoro::Task<void> clearSavedPrinter();
    QCoro::Task<bool> testPrint();
    // A captured receipt: one raster up to 2000 rows, else bands of 1200 rows.
    QCoro::Task<bool> printImage(QImage image);

    std::optional<QString> savedAddress() const { return m_savedAddress; }

Q_SIGNALS:
    void printersFound(const QList<korvo::printing::BluetoothPrinter> &printers);

private:
    void loadSavedPrinter();
    void listenToBluetoothState();
    void onStatus(const QString &status);
    void handleConnectionLost();
    void setConnected(bool connected);
    QCoro::Task<void> reconnectToSavedPrinter();
    // Reconnects (within the limit) when the link is down and a printer is remembered.
    QCoro::Task<void> reconnectIfDown(std::chrono::milliseconds limit, QString what);
    QCoro::Task<bool> sendPaced(QByteArray bytes);
    QCoro::Task<bool> sendRawInTurn(QByteArray bytes);
    QCoro::Task<bool> printImageInTurn(QImage image);

    PreferenceStore &m_store;
    PrintSettingsService &m_settings;
    std::shared_ptr<BluetoothPrinterTransport> m_transport;
    std::shared_ptr<Delay> m_delay;
    JobLine m_jobs { *this };
    std::optional<QString> m_savedAddress;
    std::optional<QString> m_savedName;
    bool m_connected = false;
    bool m_listening = false;
    bool m_noneLogged = false;
};

// Sends `bytes` in chunks of 512 with 12 ms between them (none after the last); false at the
// first refused chunk. An empty payload sends nothing and answers true.
QCoro::Task<bool> writePaced(QByteArray bytes, BluetoothPrinterTransport &transport, Delay &delay);

} // namespace korvo::printing

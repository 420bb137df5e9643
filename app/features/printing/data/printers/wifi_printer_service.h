#pragma once

#include "features/printing/data/printers/job_line.h"
#include "features/printing/data/printers/receipt_printer.h"

#include <QImage>
#include <QPointer>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

namespace korvo {
class Delay;
class PreferenceStore;
} // namespace korvo

namespace korvo::printing {

class PrintSettingsService;

namespace wifi_keys {
inline const QString host = QStringLiteral("wifi_printer_ip");
inline const QString port = QStringLiteral("wifi_printer_port");
inline const QString name = QStringLiteral("wifi_printer_name");
} // namespace wifi_keys

struct WifiPrinterTiming {
    std::chrono::milliseconds connectLimit { 5000 };
    // Time for one job's bytes to leave the socket.
    std::chrono::milliseconds writeLimit { 20000 };
    std::chrono::milliseconds slicePause { 500 };
};

// A receipt printer taking raw ESC/POS on a TCP port of the local network. The connection
// stays open between jobs and is opened again when the printer has dropped it.
class WifiPrinterService : public ReceiptPrinter {
    Q_OBJECT
public:
    using Timing = WifiPrinterTiming;
    static constexpr int wholeImageRows = 2000;
    static constexpr int sliceRows = 1000;

    WifiPrinterService(PreferenceStore &store, PrintSettingsService &settings, std::shared_ptr<Delay> delay,
        Timing timing = Timing {}, QObject *parent = nullptr);
    ~WifiPrinterService() override;

    QCoro::Task<void> initialize() override;
    bool isConnected() const override { return m_connected; }
    std::optional<QString> printerName() const override { return m_name; }
    QCoro::Task<bool> printWidget(PrintView view) override;
    QCoro::Task<bool> printText(QString text) override;
    QCoro::Task<bool> sendRawBytes(QByteArray bytes) override;
    QCoro::Task<bool> sendRawBytesWithin(QByteArray bytes, std::chrono::milliseconds limit) override;
    QCoro::Task<void> restoreSavedPrinter() override;

    // Opens the printer and remembers it; the printer already remembered stays on failure.
    QCoro::Task<bool> connect(QString host, int port, std::optional<QString> name);
    void disconnect();
    QCoro::Task<bool> testPrint();
    // Network printers announce nothing we can rely on: the list stays empty and the user types
    // the address (the settings screen offers the port 9100 by default).
    std::vector<std::pair<QString, QString>> scanForPrinters() const { return {}; }
    // A captured receipt: one raster up to 2000 rows, else slices of 1000 rows.
    QCoro::Task<bool> printImage(QImage image);

    std::optional<QString> host() const { return m_host; }
    std::optional<int> port() const { return m_port; }

private:
    void loadSavedPrinter();
    QCoro::Task<void> savePrinterInfo(QString host, int port, std::optional<QString> name);
    QCoro::Task<bool> printImageInTurn(QImage image);
    // Sends the bytes whole and waits until they have left. At the start of a job a connection
    // the printer dropped is opened again; within a job (a later slice) it is not, since the
    // printer has lost what came before.
    enum class Reopen { atJobStart, never };
    QCoro::Task<bool> write(QByteArray bytes, Reopen reopen = Reopen::atJobStart);
    QCoro::Task<bool> write(QByteArray bytes, std::chrono::milliseconds limit, Reopen reopen);
    QCoro::Task<bool> open(QString host, int port, std::chrono::milliseconds limit);
    void setConnected(bool connected);

    PreferenceStore &m_store;
    PrintSettingsService &m_settings;
    std::shared_ptr<Delay> m_delay;
    Timing m_timing;
    JobLine m_jobs { *this };
    QPointer<QTcpSocket> m_socket;
    bool m_connected = false;
    std::optional<QString> m_host;
    std::optional<int> m_port;
    std::optional<QString> m_name;
};

} // namespace korvo::printing

#pragma once

#include "database/tables/products.h"
#include "features/printing/data/labels/label_printer_link.h"
#include "features/printing/data/labels/label_sample.h"
#include "features/printing/data/labels/label_text_rasterizer.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {
class Delay;
class PreferenceStore;
} // namespace korvo

namespace korvo::printing {

namespace barcode_printer_keys {
inline const QString address = QStringLiteral("barcode_printer_address");
inline const QString name = QStringLiteral("barcode_printer_name");
inline const QString width = QStringLiteral("barcode_label_width");
inline const QString height = QStringLiteral("barcode_label_height");
inline const QString gap = QStringLiteral("barcode_label_gap");
inline const QString density = QStringLiteral("barcode_print_density");
inline const QString copiesFromStock = QStringLiteral("barcode_copies_from_stock");
} // namespace barcode_printer_keys

// The thermal label printer: finds, connects and remembers it, keeps the loaded roll and the
// density, and prints product and sample labels as TSPL programs. Separate from the receipt
// printers. Failures never reach the caller: they give false or an empty list, and a log line.
class BarcodePrinterService : public QObject {
    Q_OBJECT
public:
    // What a label's price needs: the main currency's text and the decimals of printed amounts.
    struct Money {
        std::function<QCoro::Task<QString>()> currency;
        std::function<int()> decimals;
    };
    static constexpr std::chrono::milliseconds kConnectLimit { 8000 };
    static constexpr std::chrono::milliseconds kScanLimit { 5000 };
    static constexpr std::chrono::milliseconds kWirelessPause { 100 };

    BarcodePrinterService(BarcodePrinterTransport transport, std::shared_ptr<LabelPrinterLink> link,
        PreferenceStore &store, std::shared_ptr<Delay> delay, Money money);

    // Loads the settings, follows the link's connection, and reconnects to the remembered
    // printer in the background.
    QCoro::Task<void> initialize();
    QCoro::Task<std::vector<LabelPrinterDevice>> scanForPrinters();
    QCoro::Task<bool> connect(LabelPrinterDevice device);
    QCoro::Task<void> disconnect();

    QCoro::Task<void> setLabelSize(int widthMm, int heightMm, int gapMm);
    QCoro::Task<void> setPrintDensity(int density); // held to 1..15
    QCoro::Task<void> setCopiesFromStock(bool value);

    QCoro::Task<bool> printProductBarcodeSimple(QString companyName, std::optional<QDate> expiry,
        db::Product product, int copies, LabelTemplate labelTemplate);
    QCoro::Task<bool> printMultipleProducts(QString companyName, QHash<qint64, QDate> expiryById,
        std::vector<db::Product> products, QHash<qint64, int> copiesById, LabelTemplate labelTemplate);
    QCoro::Task<bool> printSampleLabel(LabelSample sample, LabelTemplate labelTemplate);

    BarcodePrinterTransport transport() const { return m_transport; }
    bool isConnected() const { return m_connected; }
    std::optional<QString> printerName() const { return m_printerName; }
    std::optional<QString> printerAddress() const { return m_address; }
    int labelWidthMm() const { return m_widthMm; }
    int labelHeightMm() const { return m_heightMm; }
    int labelGapMm() const { return m_gapMm; }
    int printDensity() const { return m_density; }
    bool copiesFromStock() const { return m_copiesFromStock; }
    // The latest announced state, for a listener that arrives late; none before the first.
    std::optional<bool> connectionState() const { return m_announced; }
    LabelTextRasterizer &rasterizer() { return m_rasterizer; }

Q_SIGNALS:
    void connectionChanged(bool connected);

private:
    struct Attempt;
    void loadSettings();
    QCoro::Task<void> saveSettings();
    void listen();
    QCoro::Task<void> reconnect();
    QCoro::Task<bool> attempt(LabelPrinterDevice device);
    QCoro::Task<void> openWithin(LabelPrinterDevice device, std::shared_ptr<bool> opened);
    void markDisconnected();
    void announce(bool connected);
    QCoro::Task<bool> printLayout(TsplLabelLayout layout, int copies);
    QCoro::Task<bool> send(QByteArray bytes);

    BarcodePrinterTransport m_transport;
    std::shared_ptr<LabelPrinterLink> m_link;
    PreferenceStore &m_store;
    std::shared_ptr<Delay> m_delay;
    Money m_money;
    LabelTextRasterizer m_rasterizer;
    std::optional<QString> m_address;
    std::optional<QString> m_printerName;
    bool m_connected = false;
    bool m_linkOpen = false;
    int m_widthMm = 40;
    int m_heightMm = 20;
    int m_gapMm = 2;
    int m_density = 8;
    bool m_copiesFromStock = false;
    std::optional<bool> m_announced;
    QMetaObject::Connection m_listener;
    std::shared_ptr<Attempt> m_pending;
};

} // namespace korvo::printing

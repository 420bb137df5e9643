#include "features/printing/data/labels/barcode_printer_service.h"

#include "core/network/delay.h"
#include "core/settings/preference_store.h"
#include "core/utils/detached_task.h"
#include "core/utils/time_limit.h"
#include "features/printing/data/labels/label_template_json.h"
#include "features/printing/data/labels/tspl_label_builder.h"

#include <QDebug>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace korvo::printing {

namespace keys = barcode_printer_keys;

struct BarcodePrinterService::Attempt {
    bool done = false;
    bool ok = false;
};

namespace {
namespace barcode_printer_service_cpp {

void logLine(const QString &what, const QString &error)
{
    qDebug().noquote() << QStringLiteral("BarcodePrinterService:") << what + error;
}

int clampSize(int value)
{
    return std::clamp(value, 1, label_template_json::kMaxSizeMm);
}

} // namespace barcode_printer_service_cpp
} // namespace

using namespace barcode_printer_service_cpp;

BarcodePrinterService::BarcodePrinterService(BarcodePrinterTransport transport,
    std::shared_ptr<LabelPrinterLink> link, PreferenceStore &store, std::shared_ptr<Delay> delay, Money money)
    : m_transport(transport)
    , m_link(std::move(link))
    , m_store(store)
    , m_delay(std::move(delay))
    , m_money(std::move(money))
{
}

void BarcodePrinterService::loadSettings()
{
    try {
        m_address = m_store.getString(keys::address);
        m_printerName = m_store.getString(keys::name);
        m_widthMm = clampSize(m_store.getInt(keys::width).value_or(50));
        m_heightMm = clampSize(m_store.getInt(keys::height).value_or(30));
        m_gapMm = std::clamp(m_store.getInt(keys::gap).value_or(2), 0, label_template_json::kMaxSizeMm);
        m_density = std::clamp(m_store.getInt(keys::density).value_or(8), 1, 15);
        m_copiesFromStock = m_store.getBool(keys::copiesFromStock).value_or(false);
    } catch (const std::exception &error) {
        logLine(QStringLiteral("Error loading barcode printer settings: "), QString::fromUtf8(error.what()));
    }
}

QCoro::Task<void> BarcodePrinterService::saveSettings()
{
    QPointer<BarcodePrinterService> self(this);
    // Copies: the writes below may outlive a change made meanwhile.
    const auto address = m_address;
    const auto name = m_printerName;
    const int width = m_widthMm;
    const int height = m_heightMm;
    const int gap = m_gapMm;
    const int density = m_density;
    const bool fromStock = m_copiesFromStock;
    PreferenceStore &store = m_store;
    bool ok = true;
    if (address) {
        ok = co_await store.setString(keys::address, *address) && ok;
    }
    if (name) {
        ok = co_await store.setString(keys::name, *name) && ok;
    }
    ok = co_await store.setInt(keys::width, width) && ok;
    ok = co_await store.setInt(keys::height, height) && ok;
    ok = co_await store.setInt(keys::gap, gap) && ok;
    ok = co_await store.setInt(keys::density, density) && ok;
    ok = co_await store.setBool(keys::copiesFromStock, fromStock) && ok;
    if (!ok) {
        logLine(QStringLiteral("Error saving barcode printer settings: "), QStringLiteral("a write failed"));
    }
}

QCoro::Task<void> BarcodePrinterService::initialize()
{
    loadSettings();
    listen();
    if (m_address) {
        startDetached(reconnect(), QStringLiteral("BarcodePrinterService: reconnect"));
    }
    co_return;
}

void BarcodePrinterService::listen()
{
    QObject::disconnect(m_listener);
    if (m_transport == BarcodePrinterTransport::usb || !m_link->reportsConnection()) {
        return;
    }
    m_listener
        = QObject::connect(m_link.get(), &LabelPrinterLink::connectionChanged, this, [this](bool connected) {
              if (m_transport == BarcodePrinterTransport::ble) {
                  if (!connected) {
                      markDisconnected();
                  }
              } else if (connected != m_connected) {
                  m_connected = connected;
                  announce(connected);
              }
          });
}

QCoro::Task<void> BarcodePrinterService::reconnect()
{
    if (!m_address || !m_printerName || m_connected || m_pending) {
        co_return;
    }
    try {
        auto attempt = connect({ m_printerName, m_address });
        co_await attempt;
    } catch (const std::exception &error) {
        logLine(QStringLiteral("Reconnect error: "), QString::fromUtf8(error.what()));
    }
}

QCoro::Task<std::vector<LabelPrinterDevice>> BarcodePrinterService::scanForPrinters()
{
    try {
        auto scan = m_link->scan(kScanLimit);
        co_return co_await scan;
    } catch (const std::exception &error) {
        logLine(m_transport == BarcodePrinterTransport::ble ? QStringLiteral("BLE scan error: ")
                                                            : QStringLiteral("Scan error: "),
            QString::fromUtf8(error.what()));
    }
    co_return std::vector<LabelPrinterDevice> {};
}

QCoro::Task<bool> BarcodePrinterService::connect(LabelPrinterDevice device)
{
    QPointer<BarcodePrinterService> self(this);
    if (const std::shared_ptr<Attempt> pending = m_pending) {
        while (!pending->done) {
            co_await qCoro(this, &BarcodePrinterService::connectionChanged);
            if (!self) {
                co_return false;
            }
        }
        if (pending->ok && m_address == device.key()) {
            co_return true;
        }
    }
    auto mine = std::make_shared<Attempt>();
    m_pending = mine;
    auto run = attempt(device);
    const bool ok = co_await run;
    if (!self) {
        co_return false;
    }
    if (m_pending == mine) {
        m_pending.reset();
    }
    co_return ok;
}

QCoro::Task<void> BarcodePrinterService::openWithin(LabelPrinterDevice device, std::shared_ptr<bool> opened)
{
    auto open = m_link->open(std::move(device));
    *opened = co_await open;
}

QCoro::Task<bool> BarcodePrinterService::attempt(LabelPrinterDevice device)
{
    QPointer<BarcodePrinterService> self(this);
    const std::shared_ptr<Attempt> mine = m_pending;
    auto finish = [&](bool ok) {
        if (mine) {
            mine->done = true;
            mine->ok = ok;
        }
        return ok;
    };
    QString failure;
    bool opened = false;
    try {
        auto closing = disconnect();
        co_await closing;
        if (!self) {
            co_return false;
        }
        m_linkOpen = true;
        if (m_transport == BarcodePrinterTransport::ble) {
            auto open = m_link->open(device);
            opened = co_await open;
        } else {
            auto flag = std::make_shared<bool>(false);
            try {
                auto limited = withinTimeLimit(openWithin(device, flag), m_delay, kConnectLimit,
                    QStringLiteral("BarcodePrinterService: connect"));
                co_await limited;
            } catch (const TimeLimitExceeded &) {
                *flag = false;
            }
            opened = *flag;
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return false;
    }
    if (!failure.isEmpty()) {
        logLine(QStringLiteral("Connection error: "), failure);
    }
    if (!opened) {
        finish(false); // before the announcement below wakes the waiters
        auto closing = disconnect();
        co_await closing;
        co_return false;
    }
    m_connected = true;
    m_address = device.key();
    m_printerName = device.name;
    auto saving = saveSettings();
    co_await saving;
    if (!self) {
        co_return false;
    }
    finish(true);
    announce(true);
    co_return true;
}

QCoro::Task<void> BarcodePrinterService::disconnect()
{
    QPointer<BarcodePrinterService> self(this);
    if (m_linkOpen) {
        m_linkOpen = false;
        try {
            auto closing = m_link->close();
            co_await closing;
        } catch (const std::exception &error) {
            logLine(QStringLiteral("Disconnect error: "), QString::fromUtf8(error.what()));
        }
        if (!self) {
            co_return;
        }
    }
    m_connected = false;
    announce(false);
}

void BarcodePrinterService::markDisconnected()
{
    if (m_connected) {
        m_connected = false;
        announce(false);
    }
}

void BarcodePrinterService::announce(bool connected)
{
    m_announced = connected;
    Q_EMIT connectionChanged(connected);
}

QCoro::Task<void> BarcodePrinterService::setLabelSize(int widthMm, int heightMm, int gapMm)
{
    m_widthMm = clampSize(widthMm);
    m_heightMm = clampSize(heightMm);
    m_gapMm = std::clamp(gapMm, 0, label_template_json::kMaxSizeMm);
    auto saving = saveSettings();
    co_await saving;
}

QCoro::Task<void> BarcodePrinterService::setPrintDensity(int density)
{
    m_density = std::clamp(density, 1, 15);
    auto saving = saveSettings();
    co_await saving;
}

QCoro::Task<void> BarcodePrinterService::setCopiesFromStock(bool value)
{
    m_copiesFromStock = value;
    auto saving = saveSettings();
    co_await saving;
}

QCoro::Task<bool> BarcodePrinterService::printProductBarcodeSimple(QString companyName,
    std::optional<QDate> expiry, db::Product product, int copies, LabelTemplate labelTemplate)
{
    QPointer<BarcodePrinterService> self(this);
    const QString barcode = product.barcode.value_or(QString());
    if (!m_connected || barcode.isEmpty()) {
        co_return false;
    }
    // No labels asked for (copies from an empty or negative stock): nothing to send.
    if (copies < 1) {
        co_return true;
    }
    QString currency;
    if (m_money.currency) {
        auto reading = m_money.currency();
        currency = co_await reading;
        if (!self) {
            co_return false;
        }
    }
    const int decimals = std::clamp(m_money.decimals ? m_money.decimals() : 2, 0, 4);
    const LabelTemplate onRoll = labelTemplate.onRoll(m_widthMm, m_heightMm, m_gapMm);
    LabelTexts texts;
    texts.barcode = barcode;
    texts.company = companyName;
    texts.expiry = barcodeLabelExpiryText(expiry);
    texts.name = product.name.value_or(QString());
    texts.price = barcodeLabelPriceText(
        currency, decimals, onRoll.priceShowSymbol, onRoll.priceTrimZeros, product.sellingPrice);
    texts.sku = product.sku.value_or(QString());
    auto printing = printLayout(TsplLabelLayout::ofTemplate(texts, onRoll), copies);
    co_return co_await printing;
}

QCoro::Task<bool> BarcodePrinterService::printMultipleProducts(QString companyName,
    QHash<qint64, QDate> expiryById, std::vector<db::Product> products, QHash<qint64, int> copiesById,
    LabelTemplate labelTemplate)
{
    QPointer<BarcodePrinterService> self(this);
    if (!m_connected) {
        co_return false;
    }
    const bool wireless = m_transport != BarcodePrinterTransport::usb;
    for (const db::Product &product : products) {
        const int copies = copiesById.value(product.id, 1);
        const auto expiry
            = expiryById.contains(product.id) ? std::optional(expiryById.value(product.id)) : std::nullopt;
        auto printing = printProductBarcodeSimple(companyName, expiry, product, copies, labelTemplate);
        const bool ok = co_await printing;
        if (!self || !ok) {
            co_return false;
        }
        // A wireless printer's buffer needs a breath between programs.
        if (wireless) {
            auto pause = m_delay->wait(kWirelessPause);
            co_await pause;
            if (!self) {
                co_return false;
            }
        }
    }
    co_return true;
}

QCoro::Task<bool> BarcodePrinterService::printSampleLabel(LabelSample sample, LabelTemplate labelTemplate)
{
    if (!m_connected) {
        co_return false;
    }
    const LabelTemplate onRoll = labelTemplate.onRoll(m_widthMm, m_heightMm, m_gapMm);
    auto printing = printLayout(labelSampleLayout(onRoll, sample), 1);
    co_return co_await printing;
}

QCoro::Task<bool> BarcodePrinterService::printLayout(TsplLabelLayout layout, int copies)
{
    const QHash<QString, LabelGraphic> graphics = m_rasterizer.graphicsFor(layout);
    auto sending = send(tspl_label_builder::program(layout, m_density, graphics, copies));
    co_return co_await sending;
}

QCoro::Task<bool> BarcodePrinterService::send(QByteArray bytes)
{
    QPointer<BarcodePrinterService> self(this);
    if (!m_connected) {
        co_return false;
    }
    QString failure;
    bool ok = false;
    try {
        auto sending = m_link->send(std::move(bytes));
        ok = co_await sending;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) {
        co_return false;
    }
    if (!failure.isEmpty()) {
        logLine(QStringLiteral("Send error: "), failure);
        if (m_transport == BarcodePrinterTransport::usb) {
            m_linkOpen = false;
        }
    }
    if (!ok) {
        markDisconnected();
    }
    co_return ok;
}

} // namespace korvo::printing

#include "features/remote_scanner/presentation/pages/desktop_scanner_settings_page.h"

#include "core/document/barcode_element.h"
#include "core/links/link_policy.h"
#include "core/localisation/translator.h"
#include "core/network/delay.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "design/foundation/korvo_icon_view.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/adaptive_layout.h"
#include "design/tour/tour_ids.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/remote_scanner/data/services/remote_scanner_host_service.h"
#include "features/remote_scanner/data/services/scanner_barcode_bus.h"
#include "features/remote_scanner/presentation/cubit/scanner_firewall_cubit.h"
#include "features/remote_scanner/presentation/widgets/scanner_firewall_card.h"
#include "router/app_router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

namespace korvo {

namespace {
namespace desktop_scanner_settings_page_cpp {

// The companion app's page; the system opens it in the browser or the store app.
const QUrl kScannerAppUrl(QStringLiteral("https://korvo.app/scanner"));

void run(const std::shared_ptr<DesktopScannerCubit> &cubit, QCoro::Task<void> task)
{
    // The holder stays alive while its work runs, even when the page goes first.
    auto keep = [](std::shared_ptr<DesktopScannerCubit>, QCoro::Task<void> work) -> QCoro::Task<void> {
        co_await std::move(work);
    };
    startDetached(keep(cubit, std::move(task)), QStringLiteral("DesktopScannerSettingsPage"));
}

KorvoCard *card(QWidget *content, const QString &anchor = {})
{
    auto *result = new KorvoCard(content);
    if (!anchor.isEmpty()) {
        TourAnchor::attach(result, anchor);
    }
    return result;
}

KorvoLabel *title(const QString &text)
{
    return new KorvoLabel(text, [] { return KorvoText::h3(); });
}

KorvoLabel *hint(const QString &text)
{
    auto *label = new KorvoLabel(text, [] { return KorvoText::body().withColor(KorvoColors::ink2()); });
    label->setWrap(true);
    return label;
}

QWidget *column(std::initializer_list<QWidget *> widgets, int spacing = 8)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *w : widgets) {
        layout->addWidget(w);
    }
    return box;
}

KorvoIcon platformIcon(const QString &platform)
{
    return platform == u"ios" || platform == u"android" ? KorvoIcon::smartphone : KorvoIcon::devices;
}

} // namespace desktop_scanner_settings_page_cpp
} // namespace

namespace dssp = desktop_scanner_settings_page_cpp;

QString remote_scanner_page::formatted(int seconds)
{
    const int s = std::max(0, seconds);
    return QString::number(s / 60) + u':' + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

PairingQrView::PairingQrView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(240, 240);
    setObjectName(QStringLiteral("PairingQrView"));
}

void PairingQrView::setPayload(const QString &encoded)
{
    if (encoded == m_payload) {
        return;
    }
    m_payload = encoded;
    m_bars.clear();
    m_modules = 0;
    try {
        const doc::BarcodeModules modules = doc::qrModules(encoded.toUtf8());
        m_modules = modules.width;
        m_bars = QList<QRectF>(modules.bars.begin(), modules.bars.end());
    } catch (const std::invalid_argument &) {
        // Shown as "error_occurred" in the code's place.
    }
    update();
}

void PairingQrView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_bars.isEmpty() || m_modules <= 0) {
        painter.setPen(KorvoColors::danger);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, l10n::text(u"error_occurred"));
        return;
    }
    // Whole pixels per module keep the code sharp for the phone's camera.
    const double side = std::min(width(), height());
    const double module = std::max(1.0, std::floor(side / m_modules));
    const double offset = (side - module * m_modules) / 2;
    painter.translate(offset, offset);
    for (const QRectF &bar : std::as_const(m_bars)) {
        painter.fillRect(
            QRectF(bar.x() * module, bar.y() * module, bar.width() * module, bar.height() * module),
            Qt::black);
    }
}

DesktopScannerSettingsPage::DesktopScannerSettingsPage(
    std::shared_ptr<DesktopScannerCubit> cubit, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_inputs(std::move(inputs))
{
    using namespace dssp;
    setObjectName(QStringLiteral("DesktopScannerSettingsPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);
    TourScreen::attach(this, QStringLiteral("remote_scanner"));

    auto *back = new KorvoButton({}, KorvoButtonVariant::outline, KorvoButtonSize::medium);
    back->setSquare(true);
    back->setLeadingIcon(KorvoIcon::arrowBack);
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette band = header->palette();
    band.setColor(QPalette::Window, KorvoColors::surface());
    header->setPalette(band);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 16, 20, 16);
    headerRow->addWidget(back, 0, Qt::AlignVCenter);
    headerRow->addWidget(new KorvoPageHeader(l10n::text(u"remote_scanner.title")), 1);

    auto *content = new QWidget;
    auto *cards = new QVBoxLayout(content);
    cards->setContentsMargins(20, 20, 20, 20);
    cards->setSpacing(16);

    // 1. The switch and what the host is doing.
    m_switch = new KorvoToggle(false);
    m_switch->setInteractive(true);
    m_busy = new KorvoLabel(QStringLiteral("…"), [] { return KorvoText::h3(); });
    m_status = hint({});
    auto *enableRow = new QWidget;
    auto *enableLayout = new QHBoxLayout(enableRow);
    enableLayout->setContentsMargins(0, 0, 0, 0);
    enableLayout->setSpacing(12);
    enableLayout->addWidget(
        new KorvoIconView(KorvoIcon::smartphone, 28, [] { return QColor::fromRgba(KorvoColors::brand); }));
    enableLayout->addWidget(column({ title(l10n::text(u"remote_scanner.enable")), m_status }, 4), 1);
    enableLayout->addWidget(m_busy);
    enableLayout->addWidget(m_switch);
    cards->addWidget(card(enableRow, tour_ids::remoteScannerEnable));

    // 2. The firewall, only while the switch is on.
    auto *firewallHolder = new QWidget;
    m_firewallSlot = new QVBoxLayout(firewallHolder);
    m_firewallSlot->setContentsMargins(0, 0, 0, 0);
    cards->addWidget(firewallHolder);

    // 3. The companion app.
    auto *getApp = new KorvoButton(
        l10n::text(u"remote_scanner.app_get"), KorvoButtonVariant::outline, KorvoButtonSize::medium);
    getApp->setLeadingIcon(KorvoIcon::download);
    auto *appRow = new QWidget;
    auto *appLayout = new QHBoxLayout(appRow);
    appLayout->setContentsMargins(0, 0, 0, 0);
    appLayout->setSpacing(12);
    const QImage logo(QStringLiteral(":/assets/images/logokorvoscanner.png"));
    if (logo.isNull()) {
        appLayout->addWidget(new KorvoIconView(
            KorvoIcon::smartphone, 52, [] { return QColor::fromRgba(KorvoColors::accent); }));
    } else {
        auto *picture = new QLabel;
        picture->setPixmap(
            QPixmap::fromImage(logo.scaled(52, 52, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        appLayout->addWidget(picture);
    }
    appLayout->addWidget(column({ title(l10n::text(u"remote_scanner.app_title")),
                                    hint(l10n::text(u"remote_scanner.app_card_hint")) },
                             4),
        1);
    appLayout->addWidget(getApp);
    cards->addWidget(card(appRow, tour_ids::remoteScannerApp));

    // 4. Pairing: the button, or the QR code while one is shown.
    m_showQr = new KorvoButton(
        l10n::text(u"remote_scanner.show_qr"), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    m_showQr->setLeadingIcon(KorvoIcon::devices);
    m_pairNote = new KorvoLabel(l10n::text(u"remote_scanner.pair_enables_feature"),
        [] { return KorvoText::caption().withColor(QColor::fromRgba(KorvoColors::warning)); });
    m_pairNote->setWrap(true);
    auto *pairColumn = column({ title(l10n::text(u"remote_scanner.pair_new_device")),
        hint(l10n::text(u"remote_scanner.pair_new_device_hint")), m_showQr, m_pairNote });
    qobject_cast<QVBoxLayout *>(pairColumn->layout())->setAlignment(m_showQr, Qt::AlignLeading);
    m_pairCard = card(pairColumn, tour_ids::remoteScannerPair);
    cards->addWidget(m_pairCard);

    m_qr = new PairingQrView;
    auto *qrTitle = title(l10n::text(u"remote_scanner.pair_title"));
    qrTitle->setAlignment(Qt::AlignHCenter);
    auto *qrHint = hint(l10n::text(u"remote_scanner.pair_hint"));
    qrHint->setAlignment(Qt::AlignHCenter);
    m_expiry = new KorvoLabel({}, [] { return KorvoText::body(); });
    auto *timerIcon = new KorvoIconView(KorvoIcon::timer, 16, [this] {
        return m_cubit->state().pairingSecondsLeft <= 30 ? QColor::fromRgba(KorvoColors::danger)
                                                         : KorvoColors::ink2();
    });
    auto *expiryRow = new QWidget;
    auto *expiryLayout = new QHBoxLayout(expiryRow);
    expiryLayout->setContentsMargins(0, 0, 0, 0);
    expiryLayout->addStretch(1);
    expiryLayout->addWidget(timerIcon);
    expiryLayout->addWidget(m_expiry);
    expiryLayout->addStretch(1);
    auto *cancel = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    cancel->setLeadingIcon(KorvoIcon::close);
    auto *qrColumn = column({ qrTitle, qrHint, m_qr, expiryRow, cancel }, 10);
    auto *qrLayout = qobject_cast<QVBoxLayout *>(qrColumn->layout());
    qrLayout->setAlignment(m_qr, Qt::AlignHCenter);
    qrLayout->setAlignment(cancel, Qt::AlignHCenter);
    m_qrCard = card(qrColumn);
    m_qrCard->hide();
    cards->addWidget(m_qrCard);

    // 5. The paired phones.
    m_deviceCount = new KorvoLabel({}, [] { return KorvoText::label().withColor(KorvoColors::ink2()); });
    auto *devicesHeader = new QWidget;
    auto *devicesHeaderLayout = new QHBoxLayout(devicesHeader);
    devicesHeaderLayout->setContentsMargins(0, 0, 0, 0);
    devicesHeaderLayout->addWidget(title(l10n::text(u"remote_scanner.connected_devices")), 1);
    devicesHeaderLayout->addWidget(m_deviceCount);
    m_devicesList = new QWidget;
    m_devicesLayout = new QVBoxLayout(m_devicesList);
    m_devicesLayout->setContentsMargins(0, 0, 0, 0);
    m_devicesLayout->setSpacing(8);
    cards->addWidget(card(column({ devicesHeader, m_devicesList }, 12), tour_ids::remoteScannerDevices));

    // 6. The test panel.
    m_testButton = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::medium);
    auto *testHeader = new QWidget;
    auto *testHeaderLayout = new QHBoxLayout(testHeader);
    testHeaderLayout->setContentsMargins(0, 0, 0, 0);
    testHeaderLayout->addWidget(title(l10n::text(u"remote_scanner.test_connection")), 1);
    testHeaderLayout->addWidget(m_testButton);
    m_testHint = hint({});
    m_testResult = new QWidget;
    m_testResult->setObjectName(QStringLiteral("ScannerTestResult"));
    m_testResult->setAutoFillBackground(true);
    QPalette green = m_testResult->palette();
    green.setColor(QPalette::Window, KorvoColors::successBg());
    m_testResult->setPalette(green);
    auto *resultLayout = new QVBoxLayout(m_testResult);
    resultLayout->setContentsMargins(16, 16, 16, 16);
    auto *receivedRow = new QHBoxLayout;
    receivedRow->addWidget(
        new KorvoIconView(KorvoIcon::checkCircle, 20, [] { return KorvoColors::successInk(); }));
    receivedRow->addWidget(new KorvoLabel(l10n::text(u"remote_scanner.test_received"),
                               [] { return KorvoText::label().withColor(KorvoColors::successInk()); }),
        1);
    // Selectable, so the received code can be copied.
    m_testCode = new QLabel;
    m_testCode->setObjectName(QStringLiteral("ScannerTestCode"));
    m_testCode->setTextFormat(Qt::PlainText);
    m_testCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_testCode->setFont(KorvoText::h1().font());
    QPalette ink = m_testCode->palette();
    ink.setColor(QPalette::WindowText, KorvoText::h1().qcolor());
    m_testCode->setPalette(ink);
    m_testDevice = new KorvoLabel({}, [] { return KorvoText::caption(); });
    resultLayout->addLayout(receivedRow);
    resultLayout->addWidget(m_testCode);
    resultLayout->addWidget(m_testDevice);
    m_testResult->hide();
    cards->addWidget(card(column({ testHeader, m_testHint, m_testResult }, 10), tour_ids::remoteScannerTest));
    cards->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new DesktopConstrained(content, 900));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header);
    page->addWidget(scroll, 1);

    connect(back, &QAbstractButton::clicked, this, [this] {
        if (!m_inputs.router) {
            return;
        }
        if (m_inputs.router->canPop()) {
            m_inputs.router->pop();
        } else {
            m_inputs.router->go(QStringLiteral("/main"));
        }
    });
    connect(m_switch, &KorvoToggle::changeRequested, this,
        [this](bool value) { dssp::run(m_cubit, m_cubit->setEnabled(value)); });
    connect(
        m_showQr, &QAbstractButton::clicked, this, [this] { dssp::run(m_cubit, m_cubit->startPairing()); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { m_cubit->cancelPairing(); });
    connect(getApp, &QAbstractButton::clicked, this, &DesktopScannerSettingsPage::openStore);
    connect(m_testButton, &QAbstractButton::clicked, this, [this] {
        if (m_cubit->isTesting()) {
            m_cubit->stopTest();
        } else {
            m_cubit->startTest();
        }
        render(m_cubit->state());
    });
    connect(m_cubit.get(), &DesktopScannerCubit::stateChanged, this, &DesktopScannerSettingsPage::onState);
    render(m_cubit->state());
}

DesktopScannerSettingsPage::~DesktopScannerSettingsPage() = default;

void DesktopScannerSettingsPage::onState(const DesktopScannerState &state)
{
    // A new error shows once; the actions clear it first, so a repeated failure shows again.
    if (state.errorKey && state.errorKey != m_shownError) {
        KorvoSnackbar::show(this, l10n::text(*state.errorKey), KorvoSnackbarKind::error);
    }
    m_shownError = state.errorKey;
    render(state);
}

void DesktopScannerSettingsPage::render(const DesktopScannerState &state)
{
    m_switch->setValue(state.enabled);
    m_switch->setVisible(!state.busy);
    m_busy->setVisible(state.busy);
    if (!state.enabled) {
        m_status->setText(l10n::text(u"remote_scanner.enable_hint"));
    } else if (!state.running) {
        m_status->setText(l10n::text(u"remote_scanner.server_starting"));
    } else if (state.hasConnectedDevice()) {
        m_status->setText(l10n::textNamed(QStringLiteral("remote_scanner.devices_connected"),
            { { QStringLiteral("count"), QString::number(state.connectedDeviceIds.size()) } }));
    } else {
        m_status->setText(l10n::text(u"remote_scanner.server_ready"));
    }

    if (state.enabled && !m_firewall && m_inputs.firewall) {
        m_firewall = new ScannerFirewallCard(m_inputs.firewall());
        m_firewallSlot->addWidget(m_firewall);
    } else if (!state.enabled && m_firewall) {
        m_firewall->deleteLater();
        m_firewall = nullptr;
    }

    const bool showQr = state.pairing && state.pairingSecondsLeft >= 1;
    m_pairCard->setVisible(!showQr);
    m_qrCard->setVisible(showQr);
    m_showQr->setEnabled(!state.busy);
    m_pairNote->setVisible(!state.enabled);
    if (showQr) {
        m_qr->setPayload(state.pairing->encode());
        const bool ending = state.pairingSecondsLeft <= 30;
        m_expiry->setText(l10n::textNamed(QStringLiteral("remote_scanner.pair_expires_in"),
            { { QStringLiteral("time"), remote_scanner_page::formatted(state.pairingSecondsLeft) } }));
        m_expiry->setStyleFn([ending] {
            return ending ? KorvoText::body().withColor(KorvoColors::danger) : KorvoText::body();
        });
        m_qrCard->update();
    }

    if (!m_shownDevices || *m_shownDevices != state.devices || m_shownConnected != state.connectedDeviceIds) {
        renderDevices(state);
    }

    const bool testing = m_cubit->isTesting();
    m_testButton->setText(l10n::text(testing ? u"remote_scanner.test_stop" : u"remote_scanner.test_start"));
    m_testButton->setEnabled(state.hasConnectedDevice());
    m_testHint->setText(l10n::text(testing ? u"remote_scanner.test_waiting" : u"remote_scanner.test_hint"));
    m_testResult->setVisible(testing && state.testBarcode.has_value());
    if (state.testBarcode) {
        m_testCode->setText(state.testBarcode->code);
        m_testDevice->setText(state.testBarcode->deviceName);
    }
}

void DesktopScannerSettingsPage::renderDevices(const DesktopScannerState &state)
{
    using namespace dssp;
    m_shownDevices = state.devices;
    m_shownConnected = state.connectedDeviceIds;
    m_deviceCount->setText(QString::number(state.devices.size()));
    while (QLayoutItem *item = m_devicesLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    if (state.devices.isEmpty()) {
        m_devicesLayout->addWidget(hint(l10n::text(u"remote_scanner.no_devices")));
        return;
    }
    for (const PairedDevice &device : state.devices) {
        const bool connected = state.connectedDeviceIds.contains(device.id);
        auto *tile = new QWidget;
        tile->setObjectName(QStringLiteral("PairedDeviceTile"));
        tile->setProperty("deviceId", device.id);
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(12);
        row->addWidget(new KorvoIconView(platformIcon(device.platform), 24, [connected] {
            return connected ? QColor::fromRgba(KorvoColors::success) : KorvoColors::ink3();
        }));
        const QString name
            = device.name.isEmpty() ? l10n::text(u"remote_scanner.unknown_device") : device.name;
        const QString lastConnected = device.lastConnectedAt
            ? l10n::textNamed(QStringLiteral("remote_scanner.last_connected"),
                { { QStringLiteral("time"),
                    QLocale(QStringLiteral("en"))
                        .toString(*device.lastConnectedAt, QStringLiteral("yyyy/MM/dd  HH:mm")) } })
            : l10n::text(u"remote_scanner.never_connected");
        auto *nameLabel = new KorvoLabel(name, [] { return KorvoText::tableStrong(); });
        auto *model = new KorvoLabel(device.model, [] { return KorvoText::caption(); });
        auto *when = new KorvoLabel(lastConnected, [] { return KorvoText::caption(); });
        row->addWidget(column({ nameLabel, model, when }, 2), 1);
        row->addWidget(new KorvoBadge(
            l10n::text(connected ? u"remote_scanner.status_connected" : u"remote_scanner.status_offline"),
            connected ? KorvoBadgeVariant::success : KorvoBadgeVariant::neutral));
        auto *remove = new KorvoButton({}, KorvoButtonVariant::ghost, KorvoButtonSize::small);
        remove->setSquare(true);
        remove->setLeadingIcon(KorvoIcon::deleteOutline);
        remove->setToolTip(l10n::text(u"remote_scanner.remove_device").toHtmlEscaped());
        remove->setObjectName(QStringLiteral("RemoveDeviceButton"));
        connect(remove, &QAbstractButton::clicked, this, [this, device] { confirmRemove(device); });
        row->addWidget(remove);
        m_devicesLayout->addWidget(tile);
    }
}

void DesktopScannerSettingsPage::confirmRemove(const PairedDevice &device)
{
    QPointer<DesktopScannerSettingsPage> self(this);
    const QString id = device.id;
    showKorvoConfirm(
        this, l10n::text(u"remote_scanner.remove_device"),
        l10n::textNamed(QStringLiteral("remote_scanner.remove_device_confirm"),
            { { QStringLiteral("name"), device.name } }),
        l10n::text(u"delete"), l10n::text(u"cancel"),
        [self, id](bool yes) {
            if (self && yes) {
                dssp::run(self->m_cubit, self->m_cubit->removeDevice(id));
            }
        },
        true, KorvoIcon::deleteOutline);
}

void DesktopScannerSettingsPage::openStore()
{
    const bool opened = m_inputs.launcher && openExternalLink(*m_inputs.launcher, dssp::kScannerAppUrl);
    if (!opened) {
        KorvoSnackbar::show(this, l10n::text(u"could_not_open_link"), KorvoSnackbarKind::error);
    }
}

namespace DesktopScannerSettingsPageFactory {

QWidget *create()
{
    di::ServiceRegistry &registry = di::sl();
    auto cubit = std::shared_ptr<DesktopScannerCubit>(registry.make<DesktopScannerCubit>());
    DesktopScannerSettingsPage::Inputs inputs;
    inputs.router = registry.isRegistered<router::AppRouter>() ? &registry.get<router::AppRouter>() : nullptr;
    inputs.launcher = registry.isRegistered<UrlLauncher>() ? &registry.get<UrlLauncher>() : nullptr;
    inputs.firewall = [] { return di::sl().make<ScannerFirewallCubit>(); };
    auto *page = new DesktopScannerSettingsPage(cubit, inputs);
    QObject::connect(page, &QObject::destroyed, [cubit] { cubit->close(); });
    cubit->load();
    return page;
}

} // namespace DesktopScannerSettingsPageFactory

} // namespace korvo

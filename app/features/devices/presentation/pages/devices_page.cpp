#include "features/devices/presentation/pages/devices_page.h"

#include "core/localisation/translator.h"
#include "core/permissions/permission_service.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_card.h"
#include "design/components/korvo_dialog.h"
#include "design/components/korvo_fields.h"
#include "design/components/korvo_pull_refresh.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/adaptive_layout.h"
#include "design/tour/tour_registry.h"
#include "di/service_registry.h"
#include "features/devices/presentation/widgets/device_tile.h"
#include "router/app_router.h"
#include "router/no_permission_route.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvo {

namespace {
namespace devices_page_cpp {

QCoro::Task<void> run(
    std::shared_ptr<DevicesCubit> cubit, std::function<QCoro::Task<void>(DevicesCubit &)> work)
{
    auto task = work(*cubit);
    co_await std::move(task);
}

void start(const std::shared_ptr<DevicesCubit> &cubit, std::function<QCoro::Task<void>(DevicesCubit &)> work)
{
    startDetached(run(cubit, std::move(work)), QStringLiteral("DevicesPage"));
}

KorvoModal *confirm(QWidget *anchor, const QString &title, const QString &message,
    const QString &confirmLabel, KorvoIcon icon, std::function<void(bool)> onResult)
{
    auto *cancel
        = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::outline, KorvoButtonSize::medium);
    auto *ok = new KorvoButton(confirmLabel, KorvoButtonVariant::danger, KorvoButtonSize::medium);
    auto *text = new KorvoLabel(message, [] { return KorvoText::body(); });
    text->setWrap(true);
    auto *card = new KorvoDialogCard({ .title = title,
        .icon = icon,
        .accentColor = QColor::fromRgba(0xFFE04E4E),
        .body = text,
        .actions = { cancel, ok },
        .maxWidth = 460,
        .showClose = true,
        .scrollable = false });
    KorvoModal *modal = KorvoModal::open(anchor, card, true);
    QObject::connect(card, &KorvoDialogCard::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    QObject::connect(cancel, &QAbstractButton::clicked, modal, [modal] { modal->finish(0); });
    QObject::connect(ok, &QAbstractButton::clicked, modal, [modal] { modal->finish(1); });
    QObject::connect(modal, &KorvoModal::finished, modal,
        [onResult](std::optional<int> result) { onResult(result.value_or(0) == 1); });
    return modal;
}

} // namespace devices_page_cpp
} // namespace

namespace device_actions {

KorvoModal *confirmDeviceRemoval(
    QWidget *anchor, const DeviceModel &device, std::function<void(bool)> onResult)
{
    return devices_page_cpp::confirm(anchor, l10n::text(u"devices.remove_title"),
        l10n::text(QStringLiteral("devices.remove_confirm"), { device_display::deviceDisplayName(device) }),
        l10n::text(u"devices.remove"), KorvoIcon::linkOff, std::move(onResult));
}

KorvoModal *confirmDeviceRevoke(
    QWidget *anchor, const DeviceModel &device, std::function<void(bool)> onResult)
{
    return devices_page_cpp::confirm(anchor, l10n::text(u"devices.revoke_title"),
        l10n::text(QStringLiteral("devices.revoke_confirm"), { device_display::deviceDisplayName(device) }),
        l10n::text(u"devices.revoke"), KorvoIcon::lock, std::move(onResult));
}

KorvoModal *showDeviceRenameDialog(
    QWidget *anchor, const DeviceModel &device, std::function<void(std::optional<QString>)> onResult)
{
    KorvoTextField::Options options;
    options.label = l10n::text(u"devices.name_label");
    options.hintText = l10n::text(u"devices.name_hint");
    auto *field = new KorvoTextField(options);
    field->setText(device.deviceName);
    auto *cancel
        = new KorvoButton(l10n::text(u"cancel"), KorvoButtonVariant::outline, KorvoButtonSize::medium);
    auto *save = new KorvoButton(l10n::text(u"save"), KorvoButtonVariant::primary, KorvoButtonSize::medium);
    save->setLeadingIcon(KorvoIcon::check);
    auto *card = new KorvoDialogCard({ .title = l10n::text(u"devices.rename_title"),
        .icon = KorvoIcon::edit,
        .accentColor = std::nullopt,
        .body = field,
        .actions = { cancel, save },
        .maxWidth = 460,
        .showClose = true,
        .scrollable = false });
    KorvoModal *modal = KorvoModal::open(anchor, card, true);
    auto answer = std::make_shared<std::optional<QString>>();
    QObject::connect(card, &KorvoDialogCard::closeRequested, modal, [modal] { modal->finish(std::nullopt); });
    QObject::connect(cancel, &QAbstractButton::clicked, modal, [modal] { modal->finish(std::nullopt); });
    auto submit = [modal, field, answer] {
        *answer = field->text();
        modal->finish(1);
    };
    QObject::connect(save, &QAbstractButton::clicked, modal, submit);
    QObject::connect(field, &KorvoTextField::submitted, modal, submit);
    // Trimming and the unchanged-name test belong to the state holder.
    QObject::connect(
        modal, &KorvoModal::finished, modal, [onResult, answer](std::optional<int>) { onResult(*answer); });
    return modal;
}

} // namespace device_actions

DevicesPage::DevicesPage(std::shared_ptr<DevicesCubit> cubit, const PermissionService &permissions,
    router::AppRouter &router, std::optional<double> maxContentWidth, QWidget *parent)
    : QWidget(parent)
    , m_cubit(std::move(cubit))
    , m_permissions(permissions)
    , m_router(&router)
{
    setObjectName(QStringLiteral("DevicesPage"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(colours);
    TourScreen::attach(this, QStringLiteral("devices"));

    auto *back = new KorvoButton({}, KorvoButtonVariant::outline, KorvoButtonSize::medium);
    back->setSquare(true);
    back->setLeadingIcon(KorvoIcon::arrowBack);
    m_refresh = new KorvoButton(l10n::text(u"refresh"), KorvoButtonVariant::outline, KorvoButtonSize::medium);
    m_refresh->setLeadingIcon(KorvoIcon::refresh);
    auto *header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette band = header->palette();
    band.setColor(QPalette::Window, KorvoColors::surface());
    header->setPalette(band);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 20, 20, 20);
    headerRow->addWidget(back, 0, Qt::AlignTop);
    headerRow->addWidget(
        new KorvoPageHeader(l10n::text(u"devices.title"), l10n::text(u"devices.subtitle"), { m_refresh }), 1);

    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(20, 20, 20, 20);
    m_listLayout->setSpacing(12);
    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *content = m_list;
    if (maxContentWidth) {
        content = new DesktopConstrained(m_list, *maxContentWidth);
    }
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(scroll, 1);

    connect(back, &QAbstractButton::clicked, this, [this] {
        if (!m_router) {
            return;
        }
        if (m_router->canPop()) {
            m_router->pop();
        } else {
            m_router->go(QStringLiteral("/main"));
        }
    });
    connect(m_refresh, &QAbstractButton::clicked, this, &DevicesPage::load);
    m_pull = new KorvoPullRefresh(scroll, [this] { load(); });
    connect(m_cubit.get(), &DevicesCubit::stateChanged, this, &DevicesPage::onState);
    render(m_cubit->state());
}

// The state holder belongs to whoever made it (the factory closes it with the route's page):
// a switch between the desktop and phone builds keeps it running.
DevicesPage::~DevicesPage() = default;

bool DevicesPage::canManage() const
{
    return m_permissions.has(QStringLiteral("devices.manage"));
}

void DevicesPage::load()
{
    devices_page_cpp::start(m_cubit, [](DevicesCubit &c) { return c.load(); });
}

void DevicesPage::onState(const DevicesState &state)
{
    // A new action message is shown once, then cleared.
    if (state.actionMessage && state.actionMessage != m_lastMessage) {
        KorvoSnackbar::show(this, *state.actionMessage, KorvoSnackbarKind::info);
        m_lastMessage = state.actionMessage;
        m_cubit->clearActionMessage();
    } else if (!state.actionMessage) {
        m_lastMessage.reset();
    }
    render(state);
}

void DevicesPage::render(const DevicesState &state)
{
    m_refresh->setLoading(state.loading);
    if (!state.loading) {
        m_pull->finish();
    }
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->deleteLater();
        }
        delete item;
    }
    if (state.devices.empty()) {
        if (state.errorMessage) {
            m_listLayout->addWidget(new KorvoErrorState(
                *state.errorMessage, l10n::text(u"devices.load_failed"), [this] { load(); },
                l10n::text(u"retry")));
        } else if (state.loading) {
            auto *spinner = new KorvoLabel(QStringLiteral("…"), [] { return KorvoText::h2(); });
            spinner->setAlignment(Qt::AlignCenter);
            m_listLayout->addWidget(spinner);
        } else {
            auto *refresh = new KorvoButton(
                l10n::text(u"refresh"), KorvoButtonVariant::secondary, KorvoButtonSize::medium);
            refresh->setLeadingIcon(KorvoIcon::refresh);
            connect(refresh, &QAbstractButton::clicked, this, &DevicesPage::load);
            m_listLayout->addWidget(new KorvoEmptyState(KorvoIcon::devices, l10n::text(u"devices.empty"),
                l10n::text(u"devices.empty_hint"), refresh));
        }
        m_listLayout->addStretch(1);
        return;
    }
    // A list that is shown stays shown when a later reload fails.
    const bool manage = canManage();
    const bool anyBusy = state.busyDeviceId.has_value();
    for (const DeviceModel &device : state.devices) {
        auto *tile = new DeviceTile(device, manage, state.busyDeviceId == device.id, !anyBusy);
        if (device.isCurrent) {
            TourAnchor::attach(tile, QStringLiteral("x.dev.first"));
        }
        QPointer<DevicesPage> self(this);
        connect(tile, &DeviceTile::renameRequested, this, [this, self](const DeviceModel &d) {
            device_actions::showDeviceRenameDialog(this, d, [self, d](std::optional<QString> name) {
                if (self && name) {
                    const QString newName = *name;
                    devices_page_cpp::start(
                        self->m_cubit, [d, newName](DevicesCubit &c) { return c.rename(d, newName); });
                }
            });
        });
        connect(tile, &DeviceTile::revokeRequested, this, [this, self](const DeviceModel &d) {
            device_actions::confirmDeviceRevoke(this, d, [self, d](bool yes) {
                if (self && yes) {
                    devices_page_cpp::start(self->m_cubit, [d](DevicesCubit &c) { return c.revoke(d); });
                }
            });
        });
        connect(tile, &DeviceTile::removeRequested, this, [this, self](const DeviceModel &d) {
            device_actions::confirmDeviceRemoval(this, d, [self, d](bool yes) {
                if (self && yes) {
                    devices_page_cpp::start(self->m_cubit, [d](DevicesCubit &c) { return c.remove(d); });
                }
            });
        });
        m_listLayout->addWidget(tile);
    }
    m_listLayout->addStretch(1);
}

namespace DevicesPageFactory {

QWidget *create()
{
    di::ServiceRegistry &registry = di::sl();
    if (!registry.isRegistered<PermissionService>()
        || !registry.get<PermissionService>().has(QStringLiteral("devices.view"))) {
        return router::noPermissionPage(registry.get<router::AppRouter>());
    }
    auto cubit = std::shared_ptr<DevicesCubit>(registry.make<DevicesCubit>());
    PermissionService &permissions = registry.get<PermissionService>();
    router::AppRouter &router = registry.get<router::AppRouter>();
    auto *page = new AdaptiveLayout(
        [cubit, &permissions, &router] { return new DevicesPage(cubit, permissions, router); },
        [cubit, &permissions, &router] { return new DevicesPage(cubit, permissions, router, 980.0); });
    QObject::connect(page, &QObject::destroyed, [cubit] { cubit->close(); });
    devices_page_cpp::start(cubit, [](DevicesCubit &c) { return c.load(); });
    return page;
}

} // namespace DevicesPageFactory

} // namespace korvo

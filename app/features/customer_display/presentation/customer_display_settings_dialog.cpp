#include "features/customer_display/presentation/customer_display_settings_dialog.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_button.h"
#include "design/components/korvo_controls.h"
#include "design/components/korvo_dialog.h"
#include "di/service_registry.h"
#include "features/customer_display/data/services/customer_display_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace korvo {

CustomerDisplaySettingsDialog::CustomerDisplaySettingsDialog(
    CustomerDisplaySettings &settings, CustomerDisplayService &service, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_service(service)
    , m_toggle(new KorvoToggle(false, l10n::text(QStringLiteral("customer_display_enable"))))
    , m_showNow(new KorvoButton(l10n::text(QStringLiteral("customer_display_show_now"))))
    , m_noSecondScreen(new QLabel(l10n::text(QStringLiteral("customer_display_no_second_screen"))))
{
    setWindowTitle(l10n::text(QStringLiteral("customer_display_title")));
    auto *layout = new QVBoxLayout(this);
    auto *description = new QLabel(l10n::text(QStringLiteral("customer_display_description")));
    description->setWordWrap(true);
    layout->addWidget(description);
    layout->addWidget(m_toggle);
    auto *hint = new QLabel(l10n::text(QStringLiteral("customer_display_hint")));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_noSecondScreen->setObjectName(QStringLiteral("customerDisplayNoSecondScreen"));
    m_noSecondScreen->setWordWrap(true);
    m_noSecondScreen->hide();
    layout->addWidget(m_noSecondScreen);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new KorvoButton(l10n::text(QStringLiteral("close")), KorvoButtonVariant::ghost);
    actions->addWidget(close);
    actions->addWidget(m_showNow);
    layout->addLayout(actions);

    // Locked until the stored values are known.
    m_toggle->setInteractive(false);
    m_showNow->setEnabled(false);
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_toggle, &KorvoToggle::changeRequested, this, &CustomerDisplaySettingsDialog::setEnabledSetting);
    connect(m_showNow, &QAbstractButton::clicked, this,
        [this] { startDetached(showNow(), QStringLiteral("CustomerDisplaySettingsDialog")); });
    startDetached(load(), QStringLiteral("CustomerDisplaySettingsDialog"));
}

QCoro::Task<void> CustomerDisplaySettingsDialog::load()
{
    QPointer<CustomerDisplaySettingsDialog> self(this);
    m_toggle->setValue(m_settings.isEnabled());
    m_toggle->setInteractive(true);
    const bool available = co_await m_service.isAvailable();
    if (!self)
        co_return;
    m_showNow->setEnabled(available);
    m_noSecondScreen->setVisible(!available);
}

void CustomerDisplaySettingsDialog::setEnabledSetting(bool on)
{
    m_toggle->setValue(on);
    startDetached(m_settings.setEnabled(on), QStringLiteral("CustomerDisplaySettingsDialog"));
    // Off closes the display at once; on waits for the next sale screen or show-now.
    if (!on)
        startDetached(m_service.shutdown(), QStringLiteral("CustomerDisplaySettingsDialog"));
}

QCoro::Task<void> CustomerDisplaySettingsDialog::showNow()
{
    QPointer<CustomerDisplaySettingsDialog> self(this);
    const bool shown = co_await m_service.showNow();
    if (self && !shown)
        KorvoSnackbar::show(
            this, l10n::text(QStringLiteral("customer_display_open_failed")), KorvoSnackbarKind::error);
}

namespace customer_display_settings {

void showCustomerDisplaySettings(QWidget *parent)
{
    di::ServiceRegistry &registry = di::sl();
    CustomerDisplaySettingsDialog dialog(
        registry.get<CustomerDisplaySettings>(), registry.get<CustomerDisplayService>(), parent);
    dialog.exec();
}

} // namespace customer_display_settings

} // namespace korvo

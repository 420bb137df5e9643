#include "features/main/presentation/pages/main_page.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "design/components/korvo_dialog.h"
#include "design/layout/adaptive_layout.h"
#include "design/widgets/pin_code_dialog.h"
#include "di/service_registry.h"
#include "features/auth/data/pin_code_service.h"
#include "features/main/data/services/desktop_tabs.h"
#include "features/main/presentation/layers/desktop/desktop_main_layout.h"
#include "features/main/presentation/layers/mobile/main_mobile_layout.h"
#include "features/main/presentation/shell_lookups.h"

#include <QTimer>
#include <QVBoxLayout>

namespace korvo::main {

MainPageInputs MainPageInputs::fromRegistry()
{
    MainPageInputs in;
    in.unlock = &di::sl().get<AppUnlockFlag>();
    if (auto *pin = registryFind<PinCodeService>())
        in.pinEnabled = [pin] { return pin->isPinCodeEnabled(); };
    in.showPin = [](QWidget *anchor, std::function<void(bool)> onResult) {
        return PinCodeDialog::showVerifyDialog(anchor, std::move(onResult),
            l10n::text(u"enter_pin_to_unlock"), l10n::text(u"unlock_app"), false);
    };
    in.readiness = registryFind<HomeReadiness>();
    in.mobile = [] { return new MainMobileLayout; };
    in.desktop = [] { return new DesktopMainLayout; };
    return in;
}

MainPage::MainPage(QWidget *parent)
    : MainPage(MainPageInputs::fromRegistry(), parent)
{
}

MainPage::MainPage(MainPageInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("mainPage"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, KorvoColors::bg());
    setPalette(palette);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_layout = new AdaptiveLayout(m_in.mobile, m_in.desktop, this);
    layout->addWidget(m_layout);
}

MainPage::~MainPage()
{
    if (m_in.readiness)
        m_in.readiness->appClosed();
}

KorvoModal *MainPage::pinDialog() const
{
    return m_pin;
}

void MainPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_checked)
        return;
    m_checked = true;
    // After the first frame, so the PIN pad has the page under it.
    QTimer::singleShot(0, this, &MainPage::checkAppLock);
}

void MainPage::checkAppLock()
{
    if (m_in.unlock && m_in.unlock->isUnlocked()) {
        onUnlocked();
        return;
    }
    // A lock switched on while the program runs waits for the next start: the flag is checked
    // first, and only an unset flag asks.
    if (m_in.pinEnabled && m_in.pinEnabled() && m_in.showPin) {
        QPointer<MainPage> self(this);
        AppUnlockFlag *unlock = m_in.unlock;
        m_pin = m_in.showPin(this, [self, unlock](bool ok) {
            if (!ok)
                return;
            if (unlock)
                unlock->markUnlocked();
            if (self)
                self->onUnlocked();
        });
        return;
    }
    if (m_in.unlock)
        m_in.unlock->markUnlocked();
    onUnlocked();
}

void MainPage::onUnlocked()
{
    if (m_in.readiness)
        m_in.readiness->appReady();
}

} // namespace korvo::main

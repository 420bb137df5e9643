#pragma once

#include <QDialog>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;

namespace korvo {

class CustomerDisplayService;
class CustomerDisplaySettings;
class KorvoButton;
class KorvoToggle;

// Switches the customer display on or off and opens it on demand.
class CustomerDisplaySettingsDialog : public QDialog {
    Q_OBJECT
public:
    CustomerDisplaySettingsDialog(
        CustomerDisplaySettings &settings, CustomerDisplayService &service, QWidget *parent = nullptr);

    KorvoToggle &toggle() { return *m_toggle; }
    KorvoButton &showNowButton() { return *m_showNow; }
    QLabel &noSecondScreen() { return *m_noSecondScreen; }

private:
    QCoro::Task<void> load();
    void setEnabledSetting(bool on);
    QCoro::Task<void> showNow();

    CustomerDisplaySettings &m_settings;
    CustomerDisplayService &m_service;
    KorvoToggle *m_toggle;
    KorvoButton *m_showNow;
    QLabel *m_noSecondScreen;
};

namespace customer_display_settings {
// Modal over `parent`, with the registry's setting and service.
void showCustomerDisplaySettings(QWidget *parent);
} // namespace customer_display_settings

} // namespace korvo

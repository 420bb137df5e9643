#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace korvo {
class AdaptiveLayout;
class KorvoModal;
} // namespace korvo

namespace korvo::main {

class AppUnlockFlag;
class HomeReadiness;

struct MainPageInputs {
    AppUnlockFlag *unlock = nullptr;
    // Whether the PIN lock is on now.
    std::function<bool()> pinEnabled;
    // Shows the PIN pad in verify mode that only the right PIN closes; reports true then.
    std::function<KorvoModal *(QWidget *anchor, std::function<void(bool)> onResult)> showPin;
    // None while no home-shortcut service is registered.
    HomeReadiness *readiness = nullptr;
    std::function<QWidget *()> mobile;
    std::function<QWidget *()> desktop;

    static MainPageInputs fromRegistry();
};

// The page of "/main": the phone or the desktop home behind the PIN app lock, which is asked
// once per process.
class MainPage : public QWidget {
    Q_OBJECT
public:
    explicit MainPage(QWidget *parent = nullptr);
    explicit MainPage(MainPageInputs inputs, QWidget *parent = nullptr);
    ~MainPage() override;

    AdaptiveLayout *adaptiveLayout() const { return m_layout; }
    KorvoModal *pinDialog() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void checkAppLock();
    void onUnlocked();

    MainPageInputs m_in;
    AdaptiveLayout *m_layout = nullptr;
    QPointer<KorvoModal> m_pin;
    bool m_checked = false;
};

} // namespace korvo::main

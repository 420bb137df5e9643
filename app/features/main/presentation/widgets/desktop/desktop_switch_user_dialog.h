#pragma once

#include "features/main/presentation/cubit/switch_user_cubit.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace korvo {
class KorvoButton;
class KorvoModal;
class KorvoTextField;
} // namespace korvo

namespace korvo::main {

// Lets another local user take over the desktop: the list of the other active users, then the
// chosen user's password on this device. A switch that works restarts the program.
class DesktopSwitchUserDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the dialog over the anchor's window with a state holder from the registry.
    static KorvoModal *show(QWidget *anchor);
    using QWidget::show;

    explicit DesktopSwitchUserDialog(std::shared_ptr<SwitchUserCubit> cubit, QWidget *parent = nullptr);
    ~DesktopSwitchUserDialog() override;

    SwitchUserCubit &cubit() const { return *m_cubit; }
    KorvoTextField *passwordField() const { return m_password; }
    KorvoButton *switchButton() const { return m_switch; }
    KorvoButton *cancelButton() const { return m_cancel; }
    // The rows of the list step, by user id.
    QList<QWidget *> userRows() const { return m_rows; }
    QString shownError() const;

Q_SIGNALS:
    void closeRequested();

private:
    void rebuild();
    void onState();
    QWidget *listBody();
    QWidget *passwordBody(const SwitchUserCandidate &user);
    void submit();

    std::shared_ptr<SwitchUserCubit> m_cubit;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_card;
    KorvoTextField *m_password = nullptr;
    KorvoButton *m_switch = nullptr;
    KorvoButton *m_cancel = nullptr;
    QList<QWidget *> m_rows;
    bool m_step2 = false;
    bool m_wasLoading = false;
};

} // namespace korvo::main

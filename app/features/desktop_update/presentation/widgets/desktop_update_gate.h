#pragma once

#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace korvo {

class DesktopUpdateLauncher;

// Lives with the desktop shell: checks for an update after the shell's first frame and each
// time the program comes back to the foreground, and opens the dialog when a new offer appears.
// Off where the program cannot update itself.
class DesktopUpdateGate : public QObject {
    Q_OBJECT
public:
    DesktopUpdateGate(DesktopUpdateCubit &cubit, DesktopUpdateLauncher &launcher, QWidget *shell);

private:
    void onState(const DesktopUpdateState &state);

    DesktopUpdateCubit &m_cubit;
    DesktopUpdateLauncher &m_launcher;
    QPointer<QWidget> m_shell;
    DesktopUpdateStatus m_status;
};

} // namespace korvo

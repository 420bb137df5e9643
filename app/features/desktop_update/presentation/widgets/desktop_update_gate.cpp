#include "features/desktop_update/presentation/widgets/desktop_update_gate.h"

#include "core/utils/detached_task.h"
#include "features/desktop_update/presentation/widgets/desktop_update_launcher.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace korvo {

DesktopUpdateGate::DesktopUpdateGate(
    DesktopUpdateCubit &cubit, DesktopUpdateLauncher &launcher, QWidget *shell)
    : QObject(shell)
    , m_cubit(cubit)
    , m_launcher(launcher)
    , m_shell(shell)
    , m_status(cubit.state().status)
{
    if (!m_cubit.supported())
        return;
    connect(&m_cubit, &DesktopUpdateCubit::stateChanged, this, &DesktopUpdateGate::onState);
    // Followed only while the shell lives: the gate is its child.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            startDetached(m_cubit.checkIfStale(), QStringLiteral("update: check on return"));
    });
    QTimer::singleShot(0, this,
        [this] { startDetached(m_cubit.checkIfStale(), QStringLiteral("update: check after start")); });
}

void DesktopUpdateGate::onState(const DesktopUpdateState &state)
{
    const DesktopUpdateStatus previous = m_status;
    m_status = state.status;
    if (m_shell && desktopUpdateGateOpens(previous, state.status, m_cubit.supported()))
        m_launcher.openDesktopUpdateDialog(m_shell);
}

} // namespace korvo

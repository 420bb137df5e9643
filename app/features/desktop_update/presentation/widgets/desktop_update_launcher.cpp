#include "features/desktop_update/presentation/widgets/desktop_update_launcher.h"

#include "core/utils/detached_task.h"
#include "design/components/korvo_dialog.h"
#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"
#include "features/desktop_update/presentation/widgets/desktop_update_dialog.h"

namespace korvo {

DesktopUpdateLauncher::DesktopUpdateLauncher(
    DesktopUpdateCubit &cubit, UrlLauncher *urls, std::function<QString()> runningVersion, QObject *parent)
    : QObject(parent)
    , m_cubit(cubit)
    , m_urls(urls)
    , m_runningVersion(std::move(runningVersion))
{
}

KorvoModal *DesktopUpdateLauncher::openDesktopUpdateDialog(QWidget *anchor)
{
    if (m_open)
        return nullptr;
    KorvoModal *modal
        = showDesktopUpdateDialog(anchor, m_cubit, m_urls, m_runningVersion ? m_runningVersion() : QString());
    // The pointer empties itself when the modal goes, so a failed or closed dialog frees the way.
    m_open = modal;
    return modal;
}

KorvoModal *DesktopUpdateLauncher::checkForDesktopUpdate(QWidget *anchor)
{
    // The manual check says "checking" before its first wait, so the dialog opens on that view.
    startDetached(m_cubit.check(true), QStringLiteral("update: checking by hand"));
    return openDesktopUpdateDialog(anchor);
}

} // namespace korvo

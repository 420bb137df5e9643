#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace korvo {

class DesktopUpdateCubit;
class KorvoModal;
class UrlLauncher;

// The ways into the update dialog (the gate, the badge, the settings' manual check). At most one
// dialog is open at a time in the process: the registry holds one launcher.
class DesktopUpdateLauncher : public QObject {
    Q_OBJECT
public:
    DesktopUpdateLauncher(DesktopUpdateCubit &cubit, UrlLauncher *urls,
        std::function<QString()> runningVersion, QObject *parent = nullptr);

    // Opens the dialog over `anchor`'s window unless one is open; the modal, or none when a
    // dialog was open already or none could be shown.
    KorvoModal *openDesktopUpdateDialog(QWidget *anchor);
    // The settings' "check for updates": a manual check, then the dialog following it.
    KorvoModal *checkForDesktopUpdate(QWidget *anchor);
    bool dialogOpen() const { return !m_open.isNull(); }

private:
    DesktopUpdateCubit &m_cubit;
    UrlLauncher *m_urls;
    std::function<QString()> m_runningVersion;
    QPointer<KorvoModal> m_open;
};

} // namespace korvo

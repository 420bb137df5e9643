#pragma once

#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace korvo {

class KorvoModal;
class UrlLauncher;

// The one dialog of the self-update: a short status card while a manual check runs or found
// nothing, else the offered release with its notes, progress, failures, hints and actions. It
// follows the shared state holder and never owns it.
class DesktopUpdateDialog : public QWidget {
    Q_OBJECT
public:
    DesktopUpdateDialog(
        DesktopUpdateCubit &cubit, UrlLauncher *launcher, QString runningVersion, QWidget *parent = nullptr);

    // Escape and the back action close it, unless the offer is mandatory.
    bool closable() const;
    // What is shown, as translation keys in order: the title, the status views, the actions.
    QString titleKey() const { return m_titleKey; }
    QStringList statusKeys() const { return m_statusKeys; }
    QStringList actionKeys() const { return m_actionKeys; }
    int noteCount() const { return m_noteCount; }
    bool showsCountPill() const { return m_noteCount > 3; }

Q_SIGNALS:
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    QWidget *statusOnlyCard();
    QWidget *updateCard(const DesktopUpdate &update);
    QList<QWidget *> actions(const DesktopUpdate &update);
    QList<QWidget *> statusViews(const DesktopUpdate &update);
    void openDownloadPage(const DesktopUpdate &update);

    DesktopUpdateCubit &m_cubit;
    UrlLauncher *m_launcher;
    QString m_runningVersion;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_card = nullptr;
    QString m_titleKey;
    QStringList m_statusKeys;
    QStringList m_actionKeys;
    int m_noteCount = 0;
};

// Opens the dialog as a modal a tap outside does not close; the modal finishes when it closes.
KorvoModal *showDesktopUpdateDialog(
    QWidget *anchor, DesktopUpdateCubit &cubit, UrlLauncher *launcher, QString runningVersion);

} // namespace korvo

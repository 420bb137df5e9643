#pragma once

#include "features/desktop_update/presentation/cubit/desktop_update_cubit.h"

#include <QAbstractButton>

namespace korvo {

class DesktopUpdateLauncher;

// The top bar's pill for an offered, downloading or ready update; no room at all where the
// program cannot update itself or nothing is offered.
class DesktopUpdateBadge : public QAbstractButton {
    Q_OBJECT
public:
    DesktopUpdateBadge(DesktopUpdateCubit &cubit, DesktopUpdateLauncher &launcher, QWidget *parent = nullptr);

    // The label shown, translated; empty while the badge is hidden.
    QString label() const { return m_label ? labelText() : QString(); }
    bool ready() const { return m_label && m_label->ready; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onState(const DesktopUpdateState &state);
    QString labelText() const;

    DesktopUpdateCubit &m_cubit;
    std::optional<DesktopUpdateBadgeLabel> m_label;
};

} // namespace korvo

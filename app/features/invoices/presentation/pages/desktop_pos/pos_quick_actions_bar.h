#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/invoices/presentation/cubit/desktop_pos_quick_actions.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <vector>

class QHBoxLayout;

namespace korvo {
class KorvoMenu;
struct KorvoMenuEntry;
} // namespace korvo

namespace korvo {

// One quick action: its tone behind its icon, and its label when `labeled`.
class PosQuickActionButton : public QAbstractButton {
    Q_OBJECT
public:
    PosQuickActionButton(
        PosQuickAction action, InvoiceTypeModel type, bool labeled, QWidget *parent = nullptr);
    PosQuickAction action() const { return m_action; }
    bool labeled() const { return m_labeled; }
    QString label() const { return m_label; }
    QSize sizeHint() const override;

    // The label's font: 12.5 px semi-bold, as measured by the bar.
    static QFont labelFont();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    PosQuickAction m_action;
    InvoiceTypeModel m_type;
    bool m_labeled;
    QString m_label;
    bool m_hovered = false;
};

// The quick actions in the width the top bar leaves: labelled buttons, icon buttons, one menu
// or nothing, whichever fits first.
class PosQuickActionsBar : public QWidget {
    Q_OBJECT
public:
    PosQuickActionsBar(InvoiceTypeModel type, std::vector<PosQuickAction> actions,
        std::function<void(PosQuickAction)> onAction, QWidget *parent = nullptr);

    pos_quick_action::PosBarFit fit() const { return m_fit; }
    QList<PosQuickActionButton *> buttons() const;
    KorvoMenu *menu() const { return m_menu; }
    QSize minimumSizeHint() const override { return { 0, 36 }; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<double> labelWidths() const;
    void layOut(pos_quick_action::PosBarFit fit);
    QList<KorvoMenuEntry> menuEntries();

    InvoiceTypeModel m_type;
    std::vector<PosQuickAction> m_actions;
    std::function<void(PosQuickAction)> m_onAction;
    pos_quick_action::PosBarFit m_fit = pos_quick_action::PosBarFit::none;
    bool m_laidOut = false;
    QHBoxLayout *m_row = nullptr;
    KorvoMenu *m_menu = nullptr;
};

namespace pos_quick_action_view {
KorvoIcon iconOf(PosQuickAction action, InvoiceTypeModel type);
} // namespace pos_quick_action_view

} // namespace korvo

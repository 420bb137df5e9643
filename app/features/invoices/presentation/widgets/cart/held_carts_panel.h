#pragma once

#include "features/invoices/data/repositories/held_cart_repository.h"

#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace korvo {

class KorvoButton;
class KorvoLabel;
class KorvoModal;

struct HeldCartsPanelActions {
    std::function<void(const QString &heldCartId)> onRestore;
    std::function<void(const QString &heldCartId)> onDelete;
    // Holding the open cart; offered only while `canHoldCurrent`.
    std::function<void()> onHoldCurrent;
};

// The held carts of one invoice type: each one's total, line count and time held, with delete
// and restore (a tap on the row restores too); the hold button above them. The owner follows its held-carts
// state and passes each new list.
class HeldCartsPanel : public QWidget {
    Q_OBJECT
public:
    HeldCartsPanel(bool canHoldCurrent, HeldCartsPanelActions actions, QWidget *parent = nullptr);
    void setCarts(const std::vector<HeldCartSummary> &carts);
    void setCanHoldCurrent(bool canHold);
    KorvoButton *holdButton() const { return m_hold; }
    KorvoLabel *emptyLabel() const { return m_empty; }
    // The restore and delete buttons of a row, in list order.
    QList<KorvoButton *> restoreButtons() const { return m_restore; }
    QList<QWidget *> deleteButtons() const { return m_delete; }
    // Each row's "<lines> · HH:mm", in list order.
    QStringList rowSubtitles() const { return m_subtitles; }

private:
    HeldCartsPanelActions m_actions;
    KorvoButton *m_hold;
    KorvoLabel *m_empty;
    QVBoxLayout *m_rows;
    QList<KorvoButton *> m_restore;
    QList<QWidget *> m_delete;
    QStringList m_subtitles;
};

// Shows the panel as a dialog (desktop) or as a bottom sheet at most 75 % of the window high;
// the panel is the modal's, reached through `KorvoModal::content()`.
KorvoModal *showHeldCartsPanel(QWidget *anchor, HeldCartsPanel *panel, bool asDialog);

} // namespace korvo

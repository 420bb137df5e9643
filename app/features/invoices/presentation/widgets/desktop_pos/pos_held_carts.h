#pragma once

#include "features/invoices/presentation/cubit/held_carts_cubit.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace korvo {

class CartCubit;
class HeldCartsPanel;
class KorvoModal;

// The held carts of the desktop point of sale: holding the open cart, the panel to restore or
// delete one, and whether either is offered. The screen owns it; the panel only borrows the
// held-carts holder.
class PosHeldCarts : public QObject {
    Q_OBJECT
public:
    // `available`: the screen builds a new document (no edit, conversion or branch order).
    PosHeldCarts(HeldCartsCubit &held, CartCubit &cart, bool available, QObject *parent = nullptr);

    bool isAvailable() const { return m_available; }
    // Available and the open cart has lines.
    bool canHold() const;
    // The panel as a dialog over the anchor; nullptr while not available.
    KorvoModal *showPanel(QWidget *anchor);
    // The hold shortcut and the panel's hold button; does nothing unless `canHold`.
    QCoro::Task<void> holdCurrent();
    // `canHoldWhenOpened`: the open cart had lines when the panel opened ("held_cart_swapped").
    QCoro::Task<void> restore(QString heldCartId, bool canHoldWhenOpened);
    // Asks first; nothing is deleted without a yes.
    QCoro::Task<void> confirmDelete(QWidget *anchor, QString heldCartId);
    HeldCartsPanel *openPanel() const;

Q_SIGNALS:
    // Blue: "held_cart_held", "held_cart_swapped", "held_cart_restored"; amber: "held_cart_empty".
    void message(const QString &text, bool warning);

private:
    QPointer<HeldCartsCubit> m_held;
    QPointer<CartCubit> m_cart;
    bool m_available;
    QPointer<HeldCartsPanel> m_panel;
};

} // namespace korvo

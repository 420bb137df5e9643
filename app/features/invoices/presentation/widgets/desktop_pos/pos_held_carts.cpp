#include "features/invoices/presentation/widgets/desktop_pos/pos_held_carts.h"

#include "core/localisation/translator.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_dialog.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/widgets/cart/held_carts_panel.h"
#include "features/invoices/presentation/widgets/payment/modal_outcome.h"

#include <memory>

namespace korvo {

PosHeldCarts::PosHeldCarts(HeldCartsCubit &held, CartCubit &cart, bool available, QObject *parent)
    : QObject(parent)
    , m_held(&held)
    , m_cart(&cart)
    , m_available(available)
{
}

HeldCartsPanel *PosHeldCarts::openPanel() const
{
    return m_panel;
}

bool PosHeldCarts::canHold() const
{
    if (!m_available || !m_cart) {
        return false;
    }
    const CartState &state = m_cart->state();
    return state.kind == CartState::Kind::Loaded && !state.loaded.items.empty();
}

KorvoModal *PosHeldCarts::showPanel(QWidget *anchor)
{
    if (!m_available || !m_held || !anchor) {
        return nullptr;
    }
    // The restore message is worded by whether the open cart had lines when the panel opened.
    const bool canHoldNow = canHold();
    QPointer<PosHeldCarts> self(this);
    QPointer<QWidget> host(anchor);
    auto modal = std::make_shared<QPointer<KorvoModal>>();
    auto close = [modal] {
        if (*modal) {
            (*modal)->finish(std::nullopt);
        }
    };
    HeldCartsPanelActions actions;
    actions.onRestore = [self, close, canHoldNow](const QString &id) {
        close();
        if (self) {
            startDetached(self->restore(id, canHoldNow), QStringLiteral("PosHeldCarts"));
        }
    };
    actions.onDelete = [self, host](const QString &id) {
        if (self && host) {
            startDetached(self->confirmDelete(host, id), QStringLiteral("PosHeldCarts"));
        }
    };
    actions.onHoldCurrent = [self, close] {
        close();
        if (self) {
            startDetached(self->holdCurrent(), QStringLiteral("PosHeldCarts"));
        }
    };
    auto *panel = new HeldCartsPanel(canHoldNow, std::move(actions));
    panel->setCarts(m_held->state());
    connect(m_held.data(), &HeldCartsCubit::stateChanged, panel,
        [panel](const std::vector<HeldCartSummary> &carts) { panel->setCarts(carts); });
    *modal = showHeldCartsPanel(anchor, panel, true);
    m_panel = panel;
    return *modal;
}

QCoro::Task<void> PosHeldCarts::holdCurrent()
{
    if (!canHold()) {
        co_return;
    }
    QPointer<PosHeldCarts> self(this);
    QPointer<HeldCartsCubit> held = m_held;
    auto holding = held->holdCurrent();
    const bool moved = co_await std::move(holding);
    if (!self) {
        co_return;
    }
    if (moved) {
        Q_EMIT message(l10n::text(QStringLiteral("held_cart_held")), false);
    } else {
        Q_EMIT message(l10n::text(QStringLiteral("held_cart_empty")), true);
    }
}

QCoro::Task<void> PosHeldCarts::restore(QString heldCartId, bool canHoldWhenOpened)
{
    QPointer<PosHeldCarts> self(this);
    QPointer<HeldCartsCubit> held = m_held;
    if (!held) {
        co_return;
    }
    auto restoring = held->restore(heldCartId);
    co_await std::move(restoring);
    if (!self) {
        co_return;
    }
    Q_EMIT message(l10n::text(canHoldWhenOpened ? QStringLiteral("held_cart_swapped")
                                                : QStringLiteral("held_cart_restored")),
        false);
}

QCoro::Task<void> PosHeldCarts::confirmDelete(QWidget *anchor, QString heldCartId)
{
    QPointer<HeldCartsCubit> held = m_held;
    QPointer<QWidget> host(anchor);
    auto asking = awaitModal<bool>([host](std::function<void(std::optional<bool>)> onResult) {
        return showKorvoConfirm(
            host, l10n::text(QStringLiteral("held_cart_delete")),
            l10n::text(QStringLiteral("held_cart_delete_confirm")), l10n::text(QStringLiteral("delete")),
            l10n::text(QStringLiteral("cancel")), [onResult](bool yes) { onResult(yes); }, true,
            KorvoIcon::deleteOutline);
    });
    const std::optional<bool> yes = co_await std::move(asking);
    if (!yes.value_or(false) || !held) {
        co_return;
    }
    auto removing = held->remove(heldCartId);
    co_await std::move(removing);
}

} // namespace korvo

#include "features/invoices/presentation/widgets/selection/inline_cart_lines.h"

#include "core/localisation/translator.h"
#include "core/theme/korvo_palette.h"
#include "core/utils/detached_task.h"
#include "design/components/korvo_load_more.h"
#include "design/components/korvo_states.h"
#include "design/foundation/korvo_label.h"
#include "design/layout/layout_items.h"
#include "features/invoices/presentation/cubit/cart_cubit.h"
#include "features/invoices/presentation/widgets/cart/cart_item_card.h"

#include <QPointer>
#include <QVBoxLayout>

namespace korvo {

InlineCartLines::InlineCartLines(std::shared_ptr<CartCubit> cart, InvoiceTypeModel type, QWidget *parent)
    : QWidget(parent)
    , m_cart(std::move(cart))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("inlineCartLines"));
    m_layout->setContentsMargins(8, 4, 8, 4);
    m_layout->setSpacing(8);
    connect(m_cart.get(), &CartCubit::stateChanged, this, [this] { render(m_cart->state()); });
    m_cart->initializeCart(type);
    render(m_cart->state());
}

// The block's holder goes with it.
InlineCartLines::~InlineCartLines()
{
    m_cart->close();
}

void InlineCartLines::render(const CartState &state)
{
    using Kind = CartState::Kind;
    // Added, changed and removed lines are notices: the loaded cart follows from the row watch
    // (it may even come first), so what is shown stays until then.
    const bool notice
        = state.kind == Kind::ItemAdded || state.kind == Kind::ItemUpdated || state.kind == Kind::ItemRemoved;
    if (notice && m_shownLoaded) {
        return;
    }
    m_cards.clear();
    discardLayoutItems(m_layout);
    m_shownLoaded = state.kind == Kind::Loaded || state.kind == Kind::Cleared;
    if (!m_shownLoaded && state.kind != Kind::Error) {
        auto *spinner = new KorvoSpinner(24, 2.5, QColor::fromRgba(KorvoColors::brand));
        m_layout->addWidget(spinner, 0, Qt::AlignHCenter);
        m_layout->addWidget(new KorvoLabel(l10n::text(notice ? u"refresh" : u"loading_cart"),
                                [] { return KorvoText::caption(); }),
            0, Qt::AlignHCenter);
        return;
    }
    if (state.kind == Kind::Error) {
        m_layout->addWidget(new KorvoErrorState(state.message, l10n::text(u"error_loading_cart")));
        return;
    }
    if (state.loaded.items.empty()) {
        m_layout->addWidget(new KorvoEmptyState(
            KorvoIcon::cart, l10n::text(u"empty_cart"), l10n::text(u"start_adding_products")));
        return;
    }
    for (const CartItemModel &item : state.loaded.items) {
        CartItemCardActions actions;
        if (item.id) {
            const qint64 id = *item.id;
            std::weak_ptr<CartCubit> holder = m_cart;
            actions.onQuantityChanged = [holder, id](double quantity) {
                if (auto cart = holder.lock()) {
                    startDetached(
                        cart->updateItemQuantity(id, quantity), QStringLiteral("InlineCartLines: quantity"));
                }
            };
            actions.onRemove = [holder, id] {
                if (auto cart = holder.lock()) {
                    startDetached(cart->removeFromCart(id), QStringLiteral("InlineCartLines: remove"));
                }
            };
        }
        CartItemCard::Options options;
        options.hideImage = true;
        auto *card = new CartItemCard(item, std::move(actions), options);
        m_cards.append(card);
        m_layout->addWidget(card);
    }
}

} // namespace korvo

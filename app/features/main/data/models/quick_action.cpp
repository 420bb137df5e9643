#include "features/main/data/models/quick_action.h"

#include <array>

namespace korvo::main {

QString quickActionId(QuickAction action)
{
    switch (action) {
    case QuickAction::invoice:
        return QStringLiteral("invoice");
    case QuickAction::collect:
        return QStringLiteral("collect");
    case QuickAction::paySupplier:
        return QStringLiteral("pay_supplier");
    case QuickAction::expense:
        return QStringLiteral("expense");
    case QuickAction::product:
        return QStringLiteral("product");
    }
    return {};
}

QString quickActionTitleKey(QuickAction action)
{
    return QStringLiteral("home_quick_actions.") + quickActionId(action);
}

QColor quickActionTileColor(int position, const std::optional<QColor> &own)
{
    if (own && own->isValid())
        return *own;
    static constexpr std::array<QRgb, 6> palette { 0xFF3D4FE0, 0xFF13A9A3, 0xFF7A5BD4, 0xFF2E7FF1, 0xFFD86090,
        0xFFF58634 };
    const int count = int(palette.size());
    return QColor::fromRgba(palette[((position % count) + count) % count]);
}

} // namespace korvo::main

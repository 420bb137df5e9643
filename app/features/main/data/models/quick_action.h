#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace korvo::main {

// The five "create" actions shared by the quick-actions sheet and the desktop sale screen.
enum class QuickAction { invoice, collect, paySupplier, expense, product };

// "invoice", "collect", "pay_supplier", "expense", "product".
QString quickActionId(QuickAction action);
// "home_quick_actions." + the id.
QString quickActionTitleKey(QuickAction action);

// The colour of the tile at `position`: the entry's own, else the sheet's palette in turn.
QColor quickActionTileColor(int position, const std::optional<QColor> &own = std::nullopt);

} // namespace korvo::main

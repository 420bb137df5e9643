#pragma once

#include "database/tables/people_parties.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace korvo {

class KorvoModal;

struct CustomerPickerSheetOptions {
    // None: "choose_customer_first" and its subtitle.
    std::optional<QString> title;
    std::optional<QString> subtitle;
    bool allowAdd = true;
    // A tap outside or Escape closes it; otherwise only a choice or the close button does.
    bool dismissible = false;
};

using CustomerPicked = std::function<void(std::optional<db::Customer>)>;

// The picker as a sheet over the anchor's window, 92 % of its height, with a fresh state
// holder from the registry. `onDone` runs once: with the chosen or newly added customer, or
// with none when it closed without a choice. Null, after `onDone(none)`, without a window.
KorvoModal *openCustomerPickerSheet(
    QWidget *anchor, CustomerPickerSheetOptions options, CustomerPicked onDone);

// The picker as a 520 × 680 dialog that a tap outside closes, without quick add or scan.
KorvoModal *openCustomerPickerDialog(
    QWidget *anchor, std::optional<QString> title, std::optional<QString> subtitle, CustomerPicked onDone);

// The same, awaited: the chosen customer, or none.
QCoro::Task<std::optional<db::Customer>> showCustomerPickerSheet(
    QWidget *context, CustomerPickerSheetOptions options = {});
QCoro::Task<std::optional<db::Customer>> showCustomerPickerDialog(QWidget *context,
    std::optional<QString> title = std::nullopt, std::optional<QString> subtitle = std::nullopt);

} // namespace korvo

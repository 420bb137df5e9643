#pragma once

#include "core/keyboard/physical_key.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvo {

// What runs after an invoice is saved ("invoice_action_type"), and the choice the cashier
// makes when the setting says to ask.
namespace invoice_action {
// "ask_on_create": ask before every save.
QString askOnCreate();
// "save_only", "save_and_print", "save_and_send", "save_and_share", in the order offered.
const QStringList &choices();
// The action a stored setting gives without asking; none when the cashier must be asked.
std::optional<QString> withoutAsking(const QString &setting);
// The choice under a digit key 1 to 4, main row or number pad, by position on the keyboard so
// that AZERTY and Arabic layouts choose the same; none for any other key.
std::optional<QString> forPhysicalKey(PhysicalKey key);
} // namespace invoice_action

} // namespace korvo

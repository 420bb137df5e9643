#include "features/invoices/presentation/cubit/invoice_action_choice.h"

namespace korvo::invoice_action {

QString askOnCreate()
{
    return QStringLiteral("ask_on_create");
}

const QStringList &choices()
{
    static const QStringList keys { QStringLiteral("save_only"), QStringLiteral("save_and_print"),
        QStringLiteral("save_and_send"), QStringLiteral("save_and_share") };
    return keys;
}

std::optional<QString> withoutAsking(const QString &setting)
{
    if (setting == askOnCreate()) {
        return std::nullopt;
    }
    return setting;
}

std::optional<QString> forPhysicalKey(PhysicalKey key)
{
    int position = 0;
    switch (key) {
    case PhysicalKey::digit1:
    case PhysicalKey::numpad1:
        position = 1;
        break;
    case PhysicalKey::digit2:
    case PhysicalKey::numpad2:
        position = 2;
        break;
    case PhysicalKey::digit3:
    case PhysicalKey::numpad3:
        position = 3;
        break;
    case PhysicalKey::digit4:
    case PhysicalKey::numpad4:
        position = 4;
        break;
    default:
        return std::nullopt;
    }
    return choices().at(position - 1);
}

} // namespace korvo::invoice_action

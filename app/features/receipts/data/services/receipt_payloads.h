#pragma once

#include "database/tables/money_tables.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace korvo::receipt_payloads {

using Json = nlohmann::ordered_json;

// A picture still on the device (to upload), not one already on the server.
bool isLocalImage(const std::optional<QString> &path);
// {"cheque_image": ..., "attachment_image": ...} with only the local pictures; empty when none.
Json imagesJson(const std::optional<QString> &chequeImage, const std::optional<QString> &attachmentImage);

// The body of a new receipt: what the change set carries, currency keys only for a foreign
// vault, the cheque keys always. `userId` is the user to name.
Json createBody(const db::ReceiptsCompanion &receipt, std::optional<qint64> userId);
// The body of a changed receipt, without the moved-balances marker.
Json updateBody(const db::Receipt &receipt, std::optional<qint64> userId);
// {"_q_moved": {...}} for the party and vault the stored row moved; {} when none.
Json movedBy(const db::Receipt &stored);

} // namespace korvo::receipt_payloads

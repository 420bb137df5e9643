#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

namespace korvo::db {

// A receipt of a van day taken in by other means than cash (a cheque, a bank payment), as the
// day's `device_totals` ("noncash_receipts") and a cash handover's `cheque_receipts` keep it.
struct NoncashReceipt {
    qint64 id = 0;
    double amount = 0.0; // written rounded to 2 decimals
    QString paymentMethod {}; // "cheque", "bank", ...
    std::optional<qint64> sourceId {};
    std::optional<QString> chequeNumber {};
    std::optional<QString> chequeBankName {};

    // Shown as a cheque; every other method is shown as a bank payment.
    bool isCheque() const { return paymentMethod == QLatin1StringView("cheque"); }
    bool operator==(const NoncashReceipt &) const = default;
};

namespace noncash_receipts {

// The JSON array, one object per receipt with the keys "id", "amount", "payment_method",
// "source_id", "cheque_number", "cheque_bank_name" in this order; "[]" when there is none.
QString encode(const std::vector<NoncashReceipt> &receipts);
// Readers take only the elements that are objects with a numeric "id"; a text that is not a
// JSON array gives none.
std::vector<NoncashReceipt> decode(const QString &text);
// The receipt ids the office's receive request sends as "received_cheque_ids".
std::vector<qint64> ids(const std::vector<NoncashReceipt> &receipts);

nlohmann::ordered_json toJson(const std::vector<NoncashReceipt> &receipts);
std::vector<NoncashReceipt> fromJson(const nlohmann::ordered_json &array);

} // namespace noncash_receipts

// A JSON value received from the server, as a text column keeps it: a text as sent, any other
// value encoded as JSON text, null as NULL.
std::optional<QString> storedJsonText(const nlohmann::ordered_json &value);

} // namespace korvo::db

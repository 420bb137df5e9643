#include "core/party/party_input.h"

#include "core/theme/korvo_palette.h"
#include "core/utils/number_text.h"
#include "di/service_registry.h"

namespace korvo {

namespace {
namespace party_input_cpp {

// Opening balances take "." (or the Arabic decimal separator) only: "1,5" is refused rather
// than read as 1.5 or 15.
std::optional<double> readNumber(const QString &text)
{
    return number_text::parseReal(text, number_text::DecimalMarks::pointOnly);
}

template <typename Row> std::vector<Row> keepActive(const std::vector<Row> &rows, std::optional<qint64> keep)
{
    std::vector<Row> kept;
    for (const Row &row : rows) {
        if (row.isActive.value_or(true) || (keep && row.id == *keep)) {
            kept.push_back(row);
        }
    }
    return kept;
}

} // namespace party_input_cpp
} // namespace

std::optional<double> OpeningBalance::parseAmount(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        return 0.0;
    }
    const std::optional<double> value = party_input_cpp::readNumber(text);
    if (!value || *value < 0) {
        return std::nullopt;
    }
    return *value;
}

std::optional<QString> OpeningBalance::errorKey(const QString &text)
{
    if (parseAmount(text)) {
        return std::nullopt;
    }
    const std::optional<double> value = party_input_cpp::readNumber(text);
    if (value && *value < 0) {
        return QStringLiteral("opening_balance_no_minus");
    }
    return QStringLiteral("enter_valid_number");
}

std::optional<QString> phoneKey(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    QString digits;
    for (const char32_t c : text->toUcs4()) {
        if (c >= U'0' && c <= U'9') {
            digits.append(QChar(char16_t(c)));
        } else if (c >= 0x0660 && c <= 0x0669) {
            digits.append(QChar(char16_t(u'0' + (c - 0x0660))));
        } else if (c >= 0x06F0 && c <= 0x06F9) {
            digits.append(QChar(char16_t(u'0' + (c - 0x06F0))));
        }
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    return digits;
}

std::vector<db::Customer> SelectableCustomers::selectable(
    const std::vector<db::Customer> &customers, std::optional<qint64> keep)
{
    return party_input_cpp::keepActive(customers, keep);
}

std::vector<db::Supplier> SelectableSuppliers::selectable(
    const std::vector<db::Supplier> &suppliers, std::optional<qint64> keep)
{
    return party_input_cpp::keepActive(suppliers, keep);
}

std::vector<db::Customer> VisibleCustomers::visible(
    const std::vector<db::Customer> &customers, std::optional<qint64> keep)
{
    di::ServiceRegistry &registry = di::sl();
    const bool hide = registry.isRegistered<InactiveCustomersSetting>()
        && registry.get<InactiveCustomersSetting>().hideInactiveCustomers();
    return hide ? SelectableCustomers::selectable(customers, keep) : customers;
}

std::vector<ExplainStep> explainSteps()
{
    return {
        { QStringLiteral("customer_last_price_step_1_title"),
            QStringLiteral("sell_at_customer_last_price_explain_1"), KorvoColors::brand700(),
            KorvoColors::brand50() },
        { QStringLiteral("customer_last_price_step_2_title"),
            QStringLiteral("sell_at_customer_last_price_explain_2"), KorvoColors::accent700(),
            KorvoColors::accent50() },
        { QStringLiteral("customer_last_price_step_3_title"),
            QStringLiteral("sell_at_customer_last_price_explain_3"), KorvoColors::successInk(),
            KorvoColors::successBg() },
    };
}

} // namespace korvo

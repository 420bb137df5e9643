#include "features/invoices/presentation/cubit/custom_amount_form.h"

#include "core/utils/number_text.h"

namespace korvo {

std::optional<double> CustomAmountForm::validate()
{
    const QString text = m_amountText.trimmed();
    if (text.isEmpty()) {
        m_errorKey = QStringLiteral("please_enter_amount");
        return std::nullopt;
    }
    const std::optional<double> amount = number_text::parseReal(text);
    if (!amount) {
        m_errorKey = QStringLiteral("invalid_amount");
        return std::nullopt;
    }
    if (*amount <= 0) {
        m_errorKey = QStringLiteral("amount_must_be_greater_than_zero");
        return std::nullopt;
    }
    m_errorKey.reset();
    return amount;
}

std::optional<QString> CustomAmountForm::name() const
{
    const QString trimmed = m_nameText.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace korvo

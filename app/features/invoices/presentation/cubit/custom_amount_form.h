#pragma once

#include <QString>
#include <optional>

namespace korvo {

// The fields and checks of the custom amount entry, shared by its sheet and its dialog. The
// views send each edit here and draw the error from here.
class CustomAmountForm {
public:
    void setAmountText(const QString &text) { m_amountText = text; }
    void setNameText(const QString &text) { m_nameText = text; }
    const QString &amountText() const { return m_amountText; }
    const QString &nameText() const { return m_nameText; }
    // The translation key of the last failed check, or none.
    const std::optional<QString> &errorKey() const { return m_errorKey; }

    // The amount, or none after setting the error. A comma and the Arabic decimal separator
    // read as the decimal point; a text with two marks ("1,000.50") is not a number.
    std::optional<double> validate();
    // The name trimmed, or none when blank.
    std::optional<QString> name() const;

private:
    QString m_amountText;
    QString m_nameText;
    std::optional<QString> m_errorKey;
};

} // namespace korvo

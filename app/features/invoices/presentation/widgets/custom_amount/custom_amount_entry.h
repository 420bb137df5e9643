#pragma once

#include "features/invoices/presentation/cubit/custom_amount_form.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace korvo {

class KorvoButton;
class KorvoLabel;
class KorvoModal;
class KorvoTextField;

// What the caller gets from a custom amount entry: the amount and the trimmed name, if any.
// The caller adds the line.
using CustomAmountCallback = std::function<void(double amount, std::optional<QString> name)>;

// The custom amount form, as a dialog (desktop: Enter submits) or as a sheet (phones: Enter
// moves on, only "add" submits). Both keep their texts and checks in one `CustomAmountForm`.
class CustomAmountEntry : public QWidget {
    Q_OBJECT
public:
    CustomAmountEntry(bool asSheet, QWidget *parent = nullptr);

    // Checks the amount; on success reports the amount and the name through `accepted`, else
    // shows the error and keeps the texts.
    void submit();
    const CustomAmountForm &form() const { return m_form; }
    bool asSheet() const { return m_asSheet; }
    KorvoTextField *amountField() const { return m_amount; }
    KorvoTextField *nameField() const { return m_name; }
    KorvoButton *addButton() const { return m_add; }
    KorvoButton *cancelButton() const { return m_cancel; }
    // The error shown under the amount (translated), empty when none.
    QString errorText() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void accepted(double amount, std::optional<QString> name);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showError();
    bool m_asSheet;
    CustomAmountForm m_form;
    KorvoTextField *m_amount;
    KorvoTextField *m_name;
    KorvoLabel *m_sheetError = nullptr;
    KorvoButton *m_add;
    KorvoButton *m_cancel;
};

namespace CustomAmountDialog {
// Opens the dialog; after a valid "add" it closes, then calls `onAdd`. Closing any other way
// calls nothing.
KorvoModal *show(QWidget *anchor, CustomAmountCallback onAdd);
} // namespace CustomAmountDialog

namespace CustomAmountSheet {
KorvoModal *show(QWidget *anchor, CustomAmountCallback onAdd);
} // namespace CustomAmountSheet

} // namespace korvo

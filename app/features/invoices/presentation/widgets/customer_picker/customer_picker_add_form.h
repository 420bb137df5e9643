#pragma once

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QAbstractButton;

namespace korvo {

class KorvoTextField;

// The quick add under the customer list: a name, a phone that may stay empty, "cancel" and
// "add". While the add runs both buttons are off; a failed add leaves what was typed.
class CustomerPickerAddForm : public QWidget {
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<void>(QString name, QString phone)>;
    CustomerPickerAddForm(std::function<void()> onCancel, Submit onSubmit, QWidget *parent = nullptr);

    KorvoTextField *nameField() const { return m_name; }
    KorvoTextField *phoneField() const { return m_phone; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *addButton() const { return m_add; }
    bool isBusy() const { return m_busy; }

    // Nothing for a blank name or while an add runs.
    void submit();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> run(QString name, QString phone);
    void setBusy(bool busy);

    std::function<void()> m_onCancel;
    Submit m_onSubmit;
    KorvoTextField *m_name;
    KorvoTextField *m_phone;
    QAbstractButton *m_cancel;
    QAbstractButton *m_add;
    bool m_busy = false;
};

} // namespace korvo

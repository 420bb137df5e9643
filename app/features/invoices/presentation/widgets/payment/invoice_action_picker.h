#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class KorvoModal;

// The four after-save actions as tiles, each with its digit; a digit key chooses as a tap.
class InvoiceActionDialog : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceActionDialog(QWidget *parent = nullptr);
    // "save_only", "save_and_print", "save_and_send", "save_and_share" in order.
    QList<QAbstractButton *> tiles() const { return m_tiles; }

Q_SIGNALS:
    void chosen(const QString &action);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QAbstractButton *> m_tiles;
};

// Opens the dialog; `onResult` gets the chosen action, or none when it was dismissed.
KorvoModal *openInvoiceActionDialog(QWidget *anchor, std::function<void(std::optional<QString>)> onResult);

// The action to run after the save ("invoice_action_type", "save_only" when unset); when the
// setting says to ask, the cashier's choice, none when dismissed or the screen went.
QCoro::Task<std::optional<QString>> resolveInvoiceAction(QWidget *context);

} // namespace korvo

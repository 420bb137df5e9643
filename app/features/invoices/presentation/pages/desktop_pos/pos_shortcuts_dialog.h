#pragma once

#include "features/invoices/presentation/cubit/pos_shortcut.h"

#include <QWidget>
#include <functional>
#include <set>

namespace korvo {

class KorvoModal;
class KorvoToggle;

namespace printing {
class InvoiceSettingsService;
}

// The list of the screen's shortcuts (those not hidden, in catalogue order) with the switch
// for the key hints.
class PosShortcutsPanel : public QWidget {
    Q_OBJECT
public:
    PosShortcutsPanel(
        std::set<PosShortcut> hidden, printing::InvoiceSettingsService *settings, QWidget *parent = nullptr);

    // The shortcuts listed, in order.
    const std::vector<PosShortcut> &rows() const { return m_rows; }
    KorvoToggle *hintsToggle() const { return m_toggle; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<PosShortcut> m_rows;
    KorvoToggle *m_toggle = nullptr;
};

// Opens the panel over the window of `anchor`; `onClosed` runs once it has gone.
KorvoModal *showPosShortcutsDialog(QWidget *anchor, std::set<PosShortcut> hidden,
    printing::InvoiceSettingsService *settings, std::function<void()> onClosed = {});

} // namespace korvo

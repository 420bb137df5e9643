#pragma once

#include "design/layout/system_bars.h"

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace korvo {

class KorvoButton;
class KorvoModal;

// Tells the user that the action needs a right they lack. Only its "ok" closes it: a click
// beside it or Escape does not.
class NoPermissionDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kBlue = 0xFF4169E1;
    static constexpr QRgb kOrange = 0xFFFF9800;

    // Shows the dialog over the anchor's window and returns at once (none without a window).
    static KorvoModal *show(QWidget *anchor);

    explicit NoPermissionDialog(QWidget *parent = nullptr);
    QAbstractButton *okButton() const { return m_ok; }
    QColor background() const;

Q_SIGNALS:
    void accepted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_ok;
};

// The page shown instead of a page the user may not open: a lock, the explanation and a way
// back. `onBack` leaves it (the previous page, else the main page).
class NoPermissionPage : public PageScaffold {
    Q_OBJECT
public:
    explicit NoPermissionPage(std::function<void()> onBack, QWidget *parent = nullptr);
    KorvoButton *backButton() const { return m_back; }

private:
    KorvoButton *m_back;
};

} // namespace korvo

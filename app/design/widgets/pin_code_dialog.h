#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QVariantAnimation;

namespace korvo {

class KorvoModal;
class PinCodeChecker;

enum class PinCodeDialogType { verify, setup, change };

// The 4-digit PIN pad: its own number keys, four dots, a shake on refusal. It checks and stores
// the PIN through the PIN lock service and finishes with true only when its task succeeded. The
// show functions use the registry's `PinCodeChecker`.
class PinCodeDialog : public QWidget {
    Q_OBJECT
public:
    using Result = std::function<void(bool)>;
    static KorvoModal *showVerifyDialog(QWidget *anchor, Result onResult, const QString &subtitle = {},
        const QString &title = {}, bool isDismissible = false);
    static KorvoModal *showSetupDialog(
        QWidget *anchor, Result onResult, const QString &subtitle, const QString &title);
    static KorvoModal *showChangeDialog(
        QWidget *anchor, Result onResult, const QString &subtitle, const QString &title);

    PinCodeDialog(PinCodeDialogType type, const QString &title, const QString &subtitle, bool isDismissible,
        PinCodeChecker &checker, QWidget *parent = nullptr);

    QString enteredDigits() const { return m_digits; }
    QString errorText() const { return m_error; }
    bool isBusy() const { return m_busy; }
    bool hasSucceeded() const { return m_succeeded; }
    int changeStep() const { return m_step; }
    double shakeOffset() const { return m_shake; }
    QString shownTitle() const;
    QString shownSubtitle() const;

    void pressDigit(int digit);
    void pressDelete();
    void pressClear();
    void pressCancel();
    QSize sizeHint() const override;

Q_SIGNALS:
    // true: the task succeeded (after a short pause); false: cancelled.
    void done(bool success);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Key {
        QRectF rect;
        int digit; // -1 clear, -2 delete, -3 cancel
    };
    QList<Key> keys() const;
    // Where the number pad starts: below the header, the dots and the room of the error line.
    double padsTop() const;
    QCoro::Task<void> handlePinComplete();
    void refuse(const QString &key);
    void closeWithSuccess();

    PinCodeDialogType m_type;
    QString m_title;
    QString m_subtitle;
    bool m_dismissible;
    PinCodeChecker &m_checker;
    QString m_digits;
    QString m_error;
    bool m_busy = false;
    bool m_succeeded = false;
    int m_step = 1;
    QString m_currentPin, m_newPin;
    QVariantAnimation *m_shakeAnimation;
    double m_shake = 0;
};

} // namespace korvo

#pragma once

#include "features/auth/presentation/cubit/logout_runner.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace korvo {

class KorvoButton;
class KorvoLabel;
class KorvoModal;

// The question before a sign-out while work is still unsent: push it first, sign out anyway or
// stay. Only its buttons close it; a click beside it or Escape does nothing, so the answer is
// never given by accident.
class UnsentDataLogoutDialog : public QWidget {
    Q_OBJECT
public:
    UnsentDataLogoutDialog(int unsentCount, bool pushFailed, QWidget *parent = nullptr);

    // Answers through `onResult` once: a choice, or none for cancel (and for a window that
    // closed under it).
    static KorvoModal *show(QWidget *anchor, int unsentCount, bool pushFailed,
        std::function<void(std::optional<UnsentLogoutChoice>)> onResult);

    KorvoLabel *message() const { return m_message; }
    KorvoButton *syncButton() const { return m_sync; }
    KorvoButton *discardButton() const { return m_discard; }
    KorvoButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void answered(std::optional<korvo::UnsentLogoutChoice> choice);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoLabel *m_message;
    KorvoButton *m_sync;
    KorvoButton *m_discard;
    KorvoButton *m_cancel;
};

// A spinner over a message while a sign-out step runs; nothing but the code that opened it
// closes it.
class LogoutProgressDialog : public QWidget {
    Q_OBJECT
public:
    explicit LogoutProgressDialog(const QString &message, QWidget *parent = nullptr);
    static KorvoModal *show(QWidget *anchor, const QString &message);
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoLabel *m_message;
};

} // namespace korvo

#pragma once

#include "design/foundation/korvo_icons.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QTimer;

namespace korvo {

class KorvoButton;

// The card of a dialog: optional tinted icon square, title, close button, body, end-aligned
// actions that stack (first at the bottom) when they do not fit on one row.
class KorvoDialogCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        KorvoIcon icon = KorvoIcon::none;
        std::optional<QColor> accentColor;
        QWidget *body = nullptr;
        QList<QWidget *> actions;
        double maxWidth = 460;
        bool showClose = true;
        bool scrollable = false;
    };
    explicit KorvoDialogCard(Options options, QWidget *parent = nullptr);
    bool actionsStacked() const;
    QWidget *actionsRow() const { return m_actions; }
    KorvoButton *closeButton() const { return m_close; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    QWidget *m_actions = nullptr;
    KorvoButton *m_close = nullptr;
};

// A modal layer inside the window: a dimming barrier and a centred card. It finishes once,
// with a result or with none (barrier, Escape, close button) when dismissible.
class KorvoModal : public QWidget {
    Q_OBJECT
public:
    static KorvoModal *open(
        QWidget *anchor, QWidget *content, bool dismissible = true, QColor barrier = QColor());
    void finish(std::optional<int> result);
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    QWidget *content() const { return m_content; }

Q_SIGNALS:
    void finished(std::optional<int> result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    KorvoModal(QWidget *window, QWidget *content, bool dismissible, QColor barrier);
    void place();
    QWidget *m_content;
    bool m_dismissible;
    QColor m_barrier;
    bool m_done = false;
};

// Asks a yes/no question; the answer is true only for the confirm button.
KorvoModal *showKorvoConfirm(QWidget *anchor, const QString &title, const QString &message,
    const QString &confirmLabel, const QString &cancelLabel, std::function<void(bool)> onResult,
    bool danger = false, KorvoIcon icon = KorvoIcon::none);

struct KorvoMenuEntry {
    KorvoIcon icon = KorvoIcon::none;
    QString label;
    std::function<void()> onTap;
    bool danger = false;
    bool divider = false;
    static KorvoMenuEntry item(
        KorvoIcon icon, const QString &label, std::function<void()> onTap, bool danger = false)
    {
        return { icon, label, std::move(onTap), danger, false };
    }
    static KorvoMenuEntry separator() { return { KorvoIcon::none, {}, {}, false, true }; }
};

// The panel of a menu (also shown inline by the gallery).
class KorvoMenuPanel : public QWidget {
    Q_OBJECT
public:
    explicit KorvoMenuPanel(QList<KorvoMenuEntry> entries, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The entry under a point, or -1 (dividers are not selectable).
    int entryAt(const QPoint &point) const;
    QRect entryRect(int index) const;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QList<KorvoMenuEntry> m_entries;
    int m_hovered = -1;
};

// A trigger that opens a menu panel below it; a second click while open closes it.
class KorvoMenu : public QWidget {
    Q_OBJECT
public:
    KorvoMenu(QWidget *trigger, QList<KorvoMenuEntry> entries, QWidget *parent = nullptr);
    bool isOpen() const { return m_popup && m_popup->isVisible(); }
    QWidget *popup() const { return m_popup; }
    void toggle();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<KorvoMenuEntry> m_entries;
    QPointer<QWidget> m_popup;
};

// brand: a plain notice on the brand colour (a status change that needs no success green).
enum class KorvoSnackbarKind { success, error, info, warning, brand };

// The floating notice at the bottom of the window; a new one replaces the one on screen.
class KorvoSnackbar : public QWidget {
    Q_OBJECT
public:
    static KorvoSnackbar *show(QWidget *anchor, const QString &message,
        KorvoSnackbarKind kind = KorvoSnackbarKind::success, int durationMs = 2000,
        const QString &actionLabel = {}, std::function<void()> onAction = {});
    static KorvoSnackbar *current(QWidget *anchor);
    bool hasAction() const { return m_action != nullptr; }
    bool closesByItself() const;
    QString message() const { return m_message; }
    QColor background() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoSnackbar(QWidget *window, const QString &message, KorvoSnackbarKind kind);
    void place();
    QString m_message;
    KorvoSnackbarKind m_kind;
    QWidget *m_action = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace korvo

#pragma once

#include "design/foundation/korvo_icons.h"
#include "features/invoices/presentation/widgets/selection/selection_look.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace korvo {

class CurrencyText;

namespace router {
class AppRouter;
}

enum class SelectionChipVariant { solid, soft };

// A filter chip of the picker: categories are solid, warehouses soft.
class SelectionChip : public QAbstractButton {
    Q_OBJECT
public:
    SelectionChip(
        const QString &label, bool selected, SelectionChipVariant variant, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QColor fillColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
    bool m_selected;
    SelectionChipVariant m_variant;
};

// The rounded search field ("search_or_scan"): a clear mark while it holds text, and a click
// selects the whole text so the next scan or word replaces it.
class SelectionSearchField : public QWidget {
    Q_OBJECT
public:
    explicit SelectionSearchField(double height = 52, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    QAbstractButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void changed(const QString &text);
    void cleared();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_edit;
    QAbstractButton *m_clear;
    double m_height;
};

// The red count pill of the cart and held-cart buttons.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(double count, QWidget *parent = nullptr);
    void setCount(double count);
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_count;
};

// A square or round icon button; a count above 0 hangs a badge over its top-end corner, so the
// widget keeps 4 pixels of room above and after the button.
class SelectionIconButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        KorvoIcon icon = KorvoIcon::none;
        bool highlighted = false;
        bool circle = false;
        double size = 48;
        double badgeCount = 0;
        QString tooltip {};
    };
    explicit SelectionIconButton(Options options, QWidget *parent = nullptr);
    void setHighlighted(bool on);
    void setBadgeCount(double count);
    // Null without a badge.
    CountBadge *badge() const { return m_badge; }
    QRectF buttonRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBadge();
    Options m_options;
    QPointer<CountBadge> m_badge;
};

// Plays a 260 ms bump when the followed value changes, at once or after a delay; the owner
// paints its content scaled by `scale()`. A newer change during the delay restarts the delay.
class BumpOnChange : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDurationMs = 260;
    BumpOnChange(double value, qint64 delayMs, AnimationClock *clock, QObject *parent = nullptr);
    ~BumpOnChange() override;
    void setValue(double value);
    void setDelay(qint64 delayMs) { m_delay = delayMs; }
    double scale() const { return m_scale; }
    int bumps() const { return m_bumps; }
    bool running() const { return m_start >= 0 || m_due >= 0; }
    // 1 → 1.28 straight over the first 40 %, then back to 1 with an overshooting ease.
    static double scaleAt(double progress);

Q_SIGNALS:
    void scaleChanged(double scale);

private:
    void tick();
    double m_value;
    qint64 m_delay;
    QPointer<AnimationClock> m_clock;
    qint64 m_due = -1; // when a delayed bump starts
    qint64 m_start = -1; // when the running bump started
    double m_scale = 1.0;
    int m_bumps = 0;
    ClockHold m_hold;
};

// The picker's bottom bar: the cart icon with its count (the fly-to-cart target), the count and
// total, and the action button.
class SelectionCartBar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        double count = 0;
        double total = 0;
        QString actionLabel {};
        qint64 bumpDelayMs = 0;
    };
    SelectionCartBar(Options options, AnimationClock *clock, QWidget *parent = nullptr);
    void setCount(double count);
    void setTotal(double total);
    void setActionLabel(const QString &label);
    void setBumpDelay(qint64 delayMs);
    // The cart icon, where added products fly to.
    QWidget *cartAnchor() const { return m_icon; }
    QAbstractButton *actionButton() const { return m_action; }
    BumpOnChange *bump() const { return m_bump; }
    QString countLine() const;
    CountBadge *badge() const { return m_badge; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    QAbstractButton *m_icon;
    CountBadge *m_badge;
    BumpOnChange *m_bump;
    QWidget *m_countText;
    CurrencyText *m_total;
    QAbstractButton *m_action;
};

// What the picker shows when no product matches (or none exists): an offer to add one only when
// `onAdd` is given.
class SelectionAddProductPrompt : public QWidget {
    Q_OBJECT
public:
    SelectionAddProductPrompt(const QString &name, std::function<void()> onAdd, QWidget *parent = nullptr);
    QString message() const;
    // Null without `onAdd`.
    QAbstractButton *addButton() const { return m_add; }
    // The add action exists only while the product editor's route is registered.
    static std::function<void()> addActionFor(const router::AppRouter &router, std::function<void()> onAdd);

private:
    QString m_name;
    QAbstractButton *m_add = nullptr;
};

// The invoice list's floating "create_invoice" button.
class InvoiceCreateFab : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QRgb kFill = 0xFF3D4FE0;
    explicit InvoiceCreateFab(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace korvo

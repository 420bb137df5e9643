#pragma once

#include "design/foundation/korvo_icons.h"
#include "design/foundation/korvo_style.h"

#include <QAbstractButton>
#include <QColor>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace korvo {

class KorvoLabel;

// The dark card over a party list: total balance, its status, and counts with and without one.
class PartyBalanceSummaryCard : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        double total = 0;
        int withBalance = 0;
        int withoutBalance = 0;
        QString withBalanceLabel;
        QString withoutBalanceLabel;
        QString pendingStatus;
        QString clearStatus;
        QString actionLabel;
        std::function<void()> onAction;
    };
    explicit PartyBalanceSummaryCard(Options options, QWidget *parent = nullptr);
    bool isPending() const { return m_options.withBalance > 0; }
    // Null when nothing is pending.
    QAbstractButton *actionPill() const { return m_action; }
    QString statusText() const;
    QString withBalanceText() const;
    QString withoutBalanceText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Options m_options;
    QAbstractButton *m_action = nullptr;
};

// A strip of filter chips with counts; values are compared as QVariants, labels and counts come
// from the caller. A tap reports the value, also for the selected chip.
class PartyFilterChips : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QList<QVariant> values;
        QVariant selected;
        std::function<QString(const QVariant &)> label;
        std::function<int(const QVariant &)> count;
        std::function<std::optional<QColor>(const QVariant &)> dotColor;
        std::function<void(const QVariant &)> onSelected;
    };
    explicit PartyFilterChips(Options options, QWidget *parent = nullptr);
    QList<QAbstractButton *> chips() const { return m_chips; }

private:
    QList<QAbstractButton *> m_chips;
};

// One chip of PartyFilterChips.
class PartyFilterChip : public QAbstractButton {
    Q_OBJECT
public:
    PartyFilterChip(const QString &text, bool selected, std::optional<QColor> dot, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    // The dot shows only on an unselected chip.
    bool showsDot() const { return !m_selected && m_dot.has_value(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
    std::optional<QColor> m_dot;
};

// The bottom bar of a party list: the total balance when given, and the add button.
class PartyListFooter : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<double> total;
        QString buttonLabel;
        KorvoIcon buttonIcon = KorvoIcon::add;
        std::function<void()> onPressed;
        QString totalTourId;
        QString buttonTourId;
    };
    explicit PartyListFooter(Options options, QWidget *parent = nullptr);
    // Null without a total.
    QWidget *totalRow() const { return m_total; }
    QAbstractButton *button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_total = nullptr;
    QAbstractButton *m_button;
};

// The rounded-square letter of a list card, with a red dot for a party that owes.
class PartyAvatar : public QWidget {
    Q_OBJECT
public:
    PartyAvatar(
        const std::optional<QString> &name, bool alert, KorvoIcon fallback, QWidget *parent = nullptr);
    // The first letter (a whole grapheme) of the trimmed name upper-cased; empty when the
    // fallback icon shows.
    QString letter() const { return m_letter; }
    static QString letterOf(const std::optional<QString> &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    bool m_alert;
    KorvoIcon m_fallback;
};

// A small square icon action of a list card (call, edit, delete).
class PartyActionButton : public QAbstractButton {
    Q_OBJECT
public:
    PartyActionButton(KorvoIcon icon, const QString &tooltip, std::function<QColor()> iconColor,
        std::function<QColor()> background, std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KorvoIcon m_icon;
    std::function<QColor()> m_iconColor;
    std::function<QColor()> m_background;
};

enum class SupplierFilterMode { all, active, inactive };

// The desktop supplier list's bar: a search field and one chip per filter mode.
class SupplierFilterBar : public QWidget {
    Q_OBJECT
public:
    SupplierFilterBar(SupplierFilterMode current, std::function<void(SupplierFilterMode)> onMode,
        QWidget *parent = nullptr);
    QWidget *searchField() const { return m_search; }
    QList<QAbstractButton *> chips() const { return m_chips; }
    // The owner's new filter: the chips fade to it.
    void setCurrent(SupplierFilterMode current);

private:
    QWidget *m_search;
    QList<QAbstractButton *> m_chips;
    QList<SupplierFilterMode> m_modes;
};

// One chip of the supplier bar; its colours fade over 120 ms.
class SupplierFilterChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 120;
    SupplierFilterChip(const QString &label, bool selected, QWidget *parent = nullptr);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // How far the colours have gone towards the selected look (0..1).
    double selection() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
    korvo_ui::Transition *m_fade;
};

} // namespace korvo

#pragma once

#include "database/tables/people_parties.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;

namespace korvo {

class CurrencyText;
class KorvoLabel;
class SelectionIconButton;
class SelectionSearchField;

// The picker's title row: a person-search tile, the title and subtitle, a close button.
class CustomerPickerHeader : public QWidget {
    Q_OBJECT
public:
    CustomerPickerHeader(std::function<void()> onClose, const std::optional<QString> &title,
        const std::optional<QString> &subtitle, QWidget *parent = nullptr);
    QString title() const;
    QString subtitle() const;
    QAbstractButton *closeButton() const;

private:
    KorvoLabel *m_title;
    KorvoLabel *m_subtitle;
    SelectionIconButton *m_close;
};

// The search box: every edit reports the whole text; with a scan callback a scanner button
// follows it.
class CustomerPickerSearchField : public QWidget {
    Q_OBJECT
public:
    CustomerPickerSearchField(std::function<void(const QString &)> onChanged,
        std::function<void()> onScan = {}, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const;
    // Null without a scan callback.
    QAbstractButton *scanButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    SelectionSearchField *m_field;
    SelectionIconButton *m_scan = nullptr;
};

// What the list says when it has no customer to show.
class CustomerPickerEmpty : public QWidget {
    Q_OBJECT
public:
    explicit CustomerPickerEmpty(const QString &query, QWidget *parent = nullptr);
    void setQuery(const QString &query);
    QString message() const;

private:
    KorvoLabel *m_text;
};

// A customer's rounded-square letter on one of six colour pairs, the same pair for a name on
// every run.
class CustomerPickerAvatar : public QWidget {
    Q_OBJECT
public:
    explicit CustomerPickerAvatar(
        const std::optional<QString> &name, double size = 48, QWidget *parent = nullptr);
    // Position 0..5 of the pair for a name (trimmed; none counts as empty).
    static int pairIndex(const std::optional<QString> &name);
    // Background and foreground of a pair in the active palette.
    static std::pair<QColor, QColor> pair(int index);
    QString letter() const { return m_letter; }
    int pairIndex() const { return m_pair; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_letter;
    int m_pair;
    double m_size;
};

// A balance over its amount: "customer_owes" in red above 0, "customer_credit" in green
// below, the amount without its sign.
class CustomerBalancePill : public QWidget {
    Q_OBJECT
public:
    explicit CustomerBalancePill(double balance, QWidget *parent = nullptr);
    QString label() const;
    CurrencyText *amount() const { return m_amount; }
    bool owes() const { return m_owes; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_owes;
    KorvoLabel *m_label;
    CurrencyText *m_amount;
};

// One customer of the list, tappable as a whole (Enter and Space too).
class CustomerPickerRow : public QAbstractButton {
    Q_OBJECT
public:
    CustomerPickerRow(const db::Customer &customer, std::function<void()> onTap, QWidget *parent = nullptr);
    const db::Customer &customer() const { return m_customer; }
    QString nameText() const;
    // Null for an empty phone or a zero balance.
    KorvoLabel *phone() const { return m_phone; }
    CustomerBalancePill *balancePill() const { return m_pill; }
    CustomerPickerAvatar *avatar() const { return m_avatar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    db::Customer m_customer;
    CustomerPickerAvatar *m_avatar;
    KorvoLabel *m_name;
    KorvoLabel *m_phone = nullptr;
    CustomerBalancePill *m_pill = nullptr;
    bool m_hovered = false;
};

} // namespace korvo

#pragma once

#include <QAbstractButton>
#include <QDateTime>
#include <functional>

class QDialog;

namespace korvo {

// The invoice date chip of the checkout: the form's date as "dd/MM/yyyy" in Latin digits,
// warning colours when it is not today, and a date picker for users who may change it.
class InvoiceDateField : public QAbstractButton {
    Q_OBJECT
public:
    using Today = std::function<QDate()>;

    // `canChange`: the user holds "invoices.change_date".
    explicit InvoiceDateField(bool canChange, Today today = {}, QWidget *parent = nullptr);

    void setDate(const QDateTime &date);
    QDateTime date() const { return m_date; }
    bool canChange() const { return m_canChange; }
    bool isNotToday() const;
    QString shownText() const;

    // A year either side of today, widened to take the form's own date.
    static QDate firstPickable(const QDate &formDate, const QDate &today);
    static QDate lastPickable(const QDate &formDate, const QDate &today);
    // Opens the picker; nullptr when the user may not change the date.
    QDialog *openPicker();

    QSize sizeHint() const override;

Q_SIGNALS:
    void datePicked(const QDate &date);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDate today() const;

    bool m_canChange;
    Today m_today;
    QDateTime m_date;
};

} // namespace korvo

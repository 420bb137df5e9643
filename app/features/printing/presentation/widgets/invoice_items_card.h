#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace korvo {

struct InvoiceDetailsModel;
struct InvoiceItemDetailsModel;
class KorvoBadge;

namespace invoice_details_desk {

// What one line of the card says, worked out apart from the drawing.
namespace items_card_text {
// "01" for the first line: at least two digits.
QString rowNumber(int position);
// 2 for 2, 1.50 for 1.5.
QString quantity(double value);
// The code and the unit joined by " · ", each only when not empty.
QString subtitle(const InvoiceItemDetailsModel &item);
// "+ Cheese ×3"; the quantity only when it is not 1.
QStringList addonLines(const InvoiceItemDetailsModel &item);
} // namespace items_card_text

// The desktop invoice details page's card of invoice lines: a numbered row per line with its
// name, quantity, unit price and total. Not the printed items table.
class InvoiceItemsTable : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceItemsTable(const InvoiceDetailsModel &invoice, QWidget *parent = nullptr);

    int rowCount() const { return int(m_numbers.size()); }
    QString rowNumberText(int row) const { return m_numbers.at(row); }
    QString countPillText() const;

private:
    QWidget *buildHeader(int lines);
    QWidget *buildColumnTitles();
    QWidget *buildRow(const InvoiceItemDetailsModel &item, int position, QString currency);

    KorvoBadge *m_pill = nullptr;
    std::vector<QString> m_numbers;
};

} // namespace invoice_details_desk
} // namespace korvo

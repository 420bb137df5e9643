#include "design/gallery/statement_gallery_section.h"

#include "design/statement/statement_entry_card.h"
#include "design/statement/statement_transactions_section.h"

#include <QBoxLayout>
#include <QDateTime>

namespace korvo {

namespace {
namespace statement_gallery_section {

StatementEntry sample(StatementEntryKind kind, const char *title, int daysAgo, double amount,
    double balanceAfter, double change)
{
    StatementEntry entry;
    entry.kind = kind;
    entry.titleKey = QString::fromLatin1(title);
    entry.date = QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(10 + daysAgo, 15));
    entry.amount = amount;
    entry.balanceAfter = balanceAfter;
    entry.balanceChange = change;
    return entry;
}

QWidget *customerCards()
{
    using K = StatementEntryKind;
    StatementEntry sale = sample(K::invoice, "invoice_type_sale", 0, 1250, 1850, 1250);
    sale.docNumber = QStringLiteral("INV-2041");
    sale.paymentTypeKey = QStringLiteral("deferred");
    sale.productCount = 4;
    sale.paidAmount = 500;
    sale.remainingAmount = 750;
    sale.note = QStringLiteral("Delivered to the back door");
    StatementEntry received = sample(K::moneyIn, "receive", 1, 600, 600, -600);
    received.docNumber = QStringLiteral("#318");
    received.methodKey = QStringLiteral("cash");
    received.relatedInvoice = QStringLiteral("INV-2033");
    const QList<StatementCardAction> actions {
        { KorvoIcon::receipt, QStringLiteral("Open"), {}, true, false },
        { KorvoIcon::edit, QStringLiteral("Edit"), {}, false, false },
        { KorvoIcon::download, QStringLiteral("PDF"), {}, false, false },
        { KorvoIcon::deleteOutline, QStringLiteral("Delete"), {}, false, true },
    };
    auto *cards = new QWidget;
    auto *layout = new QHBoxLayout(cards);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *first = new StatementEntryCard(sale, true, {}, actions, 3);
    auto *second = new StatementEntryCard(received, true, {}, actions.mid(1, 2), 3);
    first->setFixedWidth(440);
    second->setFixedWidth(440);
    layout->addWidget(first, 0, Qt::AlignTop);
    layout->addWidget(second, 0, Qt::AlignTop);
    layout->addStretch(1);
    return cards;
}

QWidget *supplierSection()
{
    using K = StatementEntryKind;
    StatementEntry purchase = sample(K::invoice, "invoice_type_purchase", 0, 3200, 5400, 3200);
    purchase.docNumber = QStringLiteral("PUR-77");
    purchase.paymentTypeKey = QStringLiteral("deferred");
    purchase.paidAmount = 1200;
    purchase.remainingAmount = 2000;
    StatementEntry paid = sample(K::moneyOut, "pay", 0, 1200, 2200, -1200);
    paid.docNumber = QStringLiteral("#52");
    paid.methodKey = QStringLiteral("cheque");
    StatementEntry returned = sample(K::invoiceReturn, "invoice_type_purchase_return", 1, 400, 3400, -400);
    StatementEntry cheque = sample(K::moneyOut, "cheque_returned", 3, 800, 3800, 800);
    cheque.methodKey = QStringLiteral("cheque");
    cheque.note = QStringLiteral("Bank refused: signature");
    auto *section = new StatementTransactionsSection(
        QStringLiteral("Nour Supplies"), { purchase, paid, returned, cheque }, [](int) {}, [](int) {});
    section->setMaximumWidth(720);
    return section;
}

} // namespace statement_gallery_section
} // namespace

QWidget *statementGallerySection()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(statement_gallery_section::customerCards());
    layout->addWidget(statement_gallery_section::supplierSection());
    return body;
}

} // namespace korvo

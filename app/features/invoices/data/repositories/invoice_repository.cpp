#include "features/invoices/data/repositories/invoice_repository.h"

#include "core/errors/korvo_exception.h"
#include "core/errors/user_facing_exception.h"
#include "core/localisation/translator.h"
#include "core/sync/party_ref_guard.h"
#include "core/utils/number_text.h"
#include "database/all_daos.h"
#include "database/app_database.h"
#include "database/daos/sales/invoice_list_dao.h"
#include "features/invoices/data/services/invoice_status_service.h"

#include <QDebug>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace korvo {

namespace {
namespace invoice_repository_cpp {

using json = nlohmann::ordered_json;

QString detailOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const KorvoException &failure) {
        return failure.ownMessage().isEmpty() ? l10n::text(failure.key(), failure.args())
                                              : failure.ownMessage();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return describeFailure(error);
    }
}

db::InvoiceListOrder orderOf(InvoiceListSortOption sort)
{
    switch (sort) {
    case InvoiceListSortOption::dateNewest:
        return db::InvoiceListOrder::DateNewest;
    case InvoiceListSortOption::dateOldest:
        return db::InvoiceListOrder::DateOldest;
    case InvoiceListSortOption::numberHighest:
        return db::InvoiceListOrder::NumberHighest;
    case InvoiceListSortOption::numberLowest:
        return db::InvoiceListOrder::NumberLowest;
    case InvoiceListSortOption::totalHighest:
        return db::InvoiceListOrder::TotalHighest;
    case InvoiceListSortOption::totalLowest:
        return db::InvoiceListOrder::TotalLowest;
    case InvoiceListSortOption::customerName:
        return db::InvoiceListOrder::CustomerId;
    }
    return db::InvoiceListOrder::DateNewest;
}

struct Page {
    std::vector<db::InvoiceListEntry> entries;
    QSet<QString> withReturns;
};

// Everything one invoice's read-back needs, read in one block.
struct Stored {
    std::optional<db::Invoice> invoice;
    std::vector<db::InvoiceLineWithCatalogue> lines;
    QHash<qint64, QString> unitNames;
    std::optional<db::Customer> customer;
    std::optional<db::Supplier> supplier;
    std::optional<QString> userName;
    std::vector<db::InvoicePayment> payments;
    QHash<qint64, QString> vaultNames;
};

// The first text when it has something in it, else the second as it is.
std::optional<QString> firstFilled(const std::optional<QString> &first, const std::optional<QString> &second)
{
    return first && !first->isEmpty() ? first : second;
}

json textOrNull(const std::optional<QString> &value)
{
    return value ? json(value->toStdString()) : json(nullptr);
}

template <typename T> json orNull(const std::optional<T> &value)
{
    return value ? json(*value) : json(nullptr);
}

json isoOrNow(const std::optional<QDateTime> &value)
{
    return value.value_or(QDateTime::currentDateTime()).toString(Qt::ISODateWithMs).toStdString();
}

json itemMap(const db::InvoiceLineWithCatalogue &line, const QHash<qint64, QString> &unitNames)
{
    const db::InvoiceItem &item = line.item;
    const std::optional<db::Product> &product = line.product;
    const std::optional<db::ProductVariation> &variation = line.variation;
    const auto productText = [&](auto field) -> std::optional<QString> {
        return product ? std::invoke(field, *product) : std::nullopt;
    };
    const auto variationText = [&](auto field) -> std::optional<QString> {
        return variation ? std::invoke(field, *variation) : std::nullopt;
    };
    QString productName;
    if (item.itemName) {
        productName = *item.itemName;
    } else if (product && product->name) {
        productName = *product->name;
    } else {
        productName = l10n::text(QStringLiteral("unknown_product"));
    }
    QString unitName;
    if (line.unit && line.unit->name) {
        unitName = *line.unit->name;
    } else if (product && product->baseUnitId) {
        unitName = unitNames.value(*product->baseUnitId);
    }
    json m = json::object();
    m["id"] = item.id;
    m["invoice_id"] = textOrNull(item.invoiceId);
    m["product_id"] = orNull(item.productId);
    m["product_name"] = productName.toStdString();
    m["is_custom"] = !item.productId.has_value();
    m["warehouse_id"] = orNull(item.warehouseId);
    m["product_code"]
        = textOrNull(firstFilled(variationText(&db::ProductVariation::sku), productText(&db::Product::sku)));
    m["variation_id"] = item.variationId;
    m["variation_name"] = variation ? variation->name.toStdString() : std::string();
    m["barcode"] = textOrNull(
        firstFilled(variationText(&db::ProductVariation::barcode), productText(&db::Product::barcode)));
    m["image_url"] = textOrNull(
        firstFilled(variationText(&db::ProductVariation::imageUrl), productText(&db::Product::imageUrl)));
    m["unit_id"] = orNull(item.unitId);
    m["unit_name"] = unitName.toStdString();
    m["conversion_factor"] = item.conversionFactor.value_or(1.0);
    m["quantity"] = orNull(item.quantity);
    m["unit_price"] = orNull(item.unitPrice);
    m["total_price"] = orNull(item.total);
    m["notes"] = textOrNull(item.note);
    // The cost the line really consumed, not the price it was bought at.
    m["purchase_price"] = orNull(item.actualCostPrice);
    m["profit"] = orNull(item.profit);
    m["addons"] = textOrNull(item.addons);
    m["addons_unit_total"] = item.addonsUnitTotal.value_or(0.0);
    m["scanned_weight"] = orNull(item.scannedWeight);
    m["scale_barcode"] = textOrNull(item.scaleBarcode);
    return m;
}

json invoiceMap(const db::Invoice &row, const std::optional<QString> &customerAmount,
    const std::optional<qint64> &loyaltyBalance)
{
    json m = json::object();
    m["id"] = row.id.toStdString();
    m["invoice_number"] = row.invoiceNumber.value_or(QString()).toStdString();
    m["local_invoice_number"] = textOrNull(row.localInvoiceNumber);
    m["type"] = row.invoiceType.value_or(QStringLiteral("sale")).toStdString();
    m["date"] = isoOrNow(row.invoiceDate);
    m["status"] = row.status.value_or(QStringLiteral("draft")).toStdString();
    m["customer_id"] = orNull(row.customerId);
    m["supplier_id"] = orNull(row.supplierId);
    m["vault_id"] = orNull(row.vaultId);
    m["currency"] = textOrNull(row.currency);
    m["exchange_rate"] = orNull(row.exchangeRate);
    m["subtotal"] = row.totalAmount.value_or(0.0);
    m["tax_amount"] = row.tax.value_or(0.0);
    m["discount_amount"] = row.discount.value_or(0.0);
    m["discount_type"] = row.discountType.toStdString();
    m["discount_value"] = orNull(row.discountValue);
    m["total_amount"] = row.netTotal.value_or(0.0);
    m["payment_type"] = row.paymentType.value_or(QStringLiteral("cash")).toStdString();
    m["paid_amount"] = row.paidAmount.value_or(0.0);
    m["due_amount"] = row.dueAmount.value_or(0.0);
    m["notes"] = textOrNull(row.note);
    m["total_profit"] = row.totalProfit.value_or(0.0);
    m["customerAmount"] = textOrNull(customerAmount);
    m["created_at"] = isoOrNow(row.createdAt);
    m["updated_at"]
        = row.updatedAt ? json(row.updatedAt->toString(Qt::ISODateWithMs).toStdString()) : json(nullptr);
    m["metadata"] = nullptr;
    m["current_balance"] = row.currentBalance.value_or(0.0);
    m["previous_balance"] = row.previousBalance.value_or(0.0);
    m["loyalty_points_earned"] = orNull(row.loyaltyPointsEarned);
    m["loyalty_points_redeemed"] = orNull(row.loyaltyPointsRedeemed);
    m["loyalty_discount"] = orNull(row.loyaltyDiscount);
    m["loyalty_balance"] = orNull(loyaltyBalance);
    return m;
}

} // namespace invoice_repository_cpp
} // namespace

QVariantMap InvoiceStatistics::toMap() const
{
    return {
        { QStringLiteral("totalCount"), totalCount },
        { QStringLiteral("draftCount"), draftCount },
        { QStringLiteral("confirmedCount"), confirmedCount },
        { QStringLiteral("cancelledCount"), cancelledCount },
        { QStringLiteral("totalAmount"), totalAmount },
        { QStringLiteral("salesAmount"), salesAmount },
        { QStringLiteral("purchaseAmount"), purchaseAmount },
        { QStringLiteral("deferredCount"), deferredCount },
        { QStringLiteral("paidCount"), paidCount },
    };
}

InvoiceStatisticsQuery InvoiceStatisticsQuery::of(const InvoiceListFilter &filter)
{
    return { filter.customerId, filter.fromDate, filter.supplierId, filter.toDate, filter.types,
        filter.userId };
}

QCoro::Task<QSet<QString>> InvoiceReturnsRepository::withReturns(db::AppDatabase &database, QStringList ids)
{
    if (ids.isEmpty()) {
        co_return QSet<QString>();
    }
    auto reading = database.run(
        [&database, ids](db::Connection &) { return db::InvoiceListDao(database).withActiveReturns(ids); });
    co_return co_await std::move(reading);
}

InvoiceRepository::InvoiceRepository(Inputs inputs)
    : m_in(std::move(inputs))
{
}

db::InvoiceListCriteria InvoiceRepository::listCriteria(const InvoiceListFilter &filter)
{
    db::InvoiceListCriteria c;
    c.type = filter.type;
    if (filter.types) {
        c.types = *filter.types;
    }
    c.status = filter.status;
    c.from = filter.fromDate;
    if (filter.fromDate && filter.toDate) {
        // A range ends with its last calendar day, up to 23:59:59.999; the next midnight
        // belongs to the next day.
        c.to = filter.toDate->addDays(1).addMSecs(-1);
    } else {
        c.to = filter.toDate;
    }
    c.customerId = filter.customerId;
    c.supplierId = filter.supplierId;
    c.paymentType = filter.paymentType;
    c.userId = filter.userId;
    return c;
}

db::InvoiceListCriteria InvoiceRepository::statisticsCriteria(const InvoiceStatisticsQuery &query)
{
    db::InvoiceListCriteria c;
    c.from = query.fromDate;
    c.to = query.toDate;
    if (query.types) {
        c.types = *query.types;
    }
    c.customerId = query.customerId;
    c.supplierId = query.supplierId;
    c.userId = query.userId;
    return c;
}

InvoiceStatistics InvoiceRepository::statisticsOf(const std::vector<db::InvoiceTally> &tallies)
{
    InvoiceStatistics s;
    for (const db::InvoiceTally &t : tallies) {
        s.totalCount += t.count;
        if (t.status == QStringLiteral("draft")) {
            s.draftCount += t.count;
        } else if (t.status == QStringLiteral("confirmed")) {
            s.confirmedCount += t.count;
        } else if (t.status == QStringLiteral("cancelled")) {
            s.cancelledCount += t.count;
        }
        if (t.paymentType == QStringLiteral("deferred")) {
            s.deferredCount += t.count;
        } else if (t.paymentType == QStringLiteral("cash")) {
            s.paidCount += t.count;
        }
        if (t.status != QStringLiteral("confirmed")) {
            continue;
        }
        s.totalAmount += t.totalAmount;
        switch (invoice_type::fromString(t.invoiceType.value_or(QStringLiteral("sale")))) {
        case InvoiceTypeModel::Sale:
        case InvoiceTypeModel::ReturnSale:
            s.salesAmount += t.totalAmount;
            break;
        case InvoiceTypeModel::Purchase:
        case InvoiceTypeModel::ReturnPurchase:
            s.purchaseAmount += t.totalAmount;
            break;
        case InvoiceTypeModel::Offer:
            break;
        }
    }
    return s;
}

QCoro::Task<std::vector<InvoiceListModel>> InvoiceRepository::getInvoices(
    InvoiceListFilter filter, int limit, int offset, InvoiceListSortOption sort)
{
    using namespace invoice_repository_cpp;
    db::AppDatabase &database = *m_in.database;
    try {
        const db::InvoiceListCriteria criteria = listCriteria(filter);
        const db::InvoiceListOrder order = orderOf(sort);
        auto reading = database.run([&database, criteria, order, limit, offset](db::Connection &) {
            db::InvoiceListDao dao(database);
            Page page;
            page.entries = dao.page(criteria, order, limit, offset);
            QStringList ids;
            ids.reserve(static_cast<qsizetype>(page.entries.size()));
            for (const db::InvoiceListEntry &entry : page.entries) {
                ids << entry.invoice.id;
            }
            page.withReturns = dao.withActiveReturns(ids);
            return page;
        });
        const Page page = co_await std::move(reading);
        std::vector<InvoiceListModel> rows;
        rows.reserve(page.entries.size());
        for (const db::InvoiceListEntry &entry : page.entries) {
            rows.push_back(InvoiceListModel::fromRow(entry.invoice, entry.customerName, entry.supplierName,
                page.withReturns.contains(entry.invoice.id)));
        }
        co_return rows;
    } catch (...) {
        throw UserFacingException(
            QStringLiteral("failed_to_load_invoices"), { detailOf(std::current_exception()) });
    }
}

QCoro::Task<InvoiceStatistics> InvoiceRepository::getInvoiceStatistics(InvoiceStatisticsQuery query)
{
    using namespace invoice_repository_cpp;
    db::AppDatabase &database = *m_in.database;
    try {
        const db::InvoiceListCriteria criteria = statisticsCriteria(query);
        auto reading = database.run([&database, criteria](db::Connection &) {
            return db::InvoiceListDao(database).tallies(criteria);
        });
        const std::vector<db::InvoiceTally> tallies = co_await std::move(reading);
        co_return statisticsOf(tallies);
    } catch (...) {
        throw UserFacingException(
            QStringLiteral("failed_to_load_invoice_statistics"), { detailOf(std::current_exception()) });
    }
}

QCoro::Task<std::optional<InvoiceListModel>> InvoiceRepository::findInvoiceByCode(QString code)
{
    if (code.trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    db::AppDatabase &database = *m_in.database;
    try {
        auto reading
            = database.run([&database, code](db::Connection &) -> std::optional<db::InvoiceListEntry> {
                  const std::optional<db::Invoice> row = database.invoicesDao().findByCode(code);
                  if (!row) {
                      return std::nullopt;
                  }
                  db::InvoiceListEntry entry { *row, std::nullopt, std::nullopt };
                  if (row->customerId) {
                      if (const auto customer = database.customersDao().getCustomerById(*row->customerId)) {
                          entry.customerName = customer->name;
                      }
                  }
                  if (row->supplierId) {
                      if (const auto supplier = database.suppliersDao().getSupplierById(*row->supplierId)) {
                          entry.supplierName = supplier->name;
                      }
                  }
                  return entry;
              });
        const std::optional<db::InvoiceListEntry> entry = co_await std::move(reading);
        if (!entry) {
            co_return std::nullopt;
        }
        co_return InvoiceListModel::fromRow(entry->invoice, entry->customerName, entry->supplierName);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("InvoiceRepository: lookup by code failed: ")
                + describeFailure(std::current_exception());
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<db::Invoice>> InvoiceRepository::getRawById(QString invoiceId)
{
    db::AppDatabase &database = *m_in.database;
    auto reading = database.run(
        [&database, invoiceId](db::Connection &) { return database.invoicesDao().getById(invoiceId); });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<InvoiceTypeModel>> InvoiceRepository::typeOf(QString invoiceId)
{
    auto reading = getRawById(invoiceId);
    const std::optional<db::Invoice> row = co_await std::move(reading);
    if (!row || !row->invoiceType) {
        co_return std::nullopt;
    }
    // Exact wire texts only: the older spellings the readers accept do not name a type here.
    co_return db::fromWire<InvoiceTypeModel>(*row->invoiceType);
}

QCoro::Task<std::optional<qint64>> InvoiceRepository::editablePartyOf(db::Invoice invoice, QString kind)
{
    sync::PartyRefGuard guard(*m_in.database);
    auto task = guard.editablePartyOf(std::move(invoice), std::move(kind));
    co_return co_await std::move(task);
}

QCoro::Task<std::vector<InvoicePaymentLine>> InvoiceRepository::paymentLinesOf(QString invoiceId)
{
    db::AppDatabase &database = *m_in.database;
    auto reading = database.run([&database, invoiceId](db::Connection &) {
        return database.invoicePaymentsDao().forInvoice(invoiceId);
    });
    const std::vector<db::InvoicePayment> rows = co_await std::move(reading);
    std::vector<InvoicePaymentLine> lines;
    lines.reserve(rows.size());
    for (const db::InvoicePayment &row : rows) {
        lines.push_back(InvoicePaymentLine::fromRow(row));
    }
    co_return lines;
}

QCoro::Task<double> InvoiceRepository::settledByReceipts(QString invoiceId)
{
    db::AppDatabase &database = *m_in.database;
    auto reading = database.run([&database, invoiceId](db::Connection &) {
        const std::optional<db::Invoice> row = database.invoicesDao().getById(invoiceId);
        return row ? settledLater(database, *row) : 0.0;
    });
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<qint64>> InvoiceRepository::loyaltyBalanceOf(std::optional<qint64> customerId)
{
    if (!customerId || !m_in.loyalty) {
        co_return std::nullopt;
    }
    try {
        const std::shared_ptr<InvoiceLoyaltyBalance> loyalty = m_in.loyalty();
        if (!loyalty) {
            co_return std::nullopt;
        }
        auto asking = loyalty->effectiveBalance(*customerId);
        co_return co_await std::move(asking);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("InvoiceRepository: loyalty balance unavailable: ")
                + describeFailure(std::current_exception());
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<InvoiceDetailsModel>> InvoiceRepository::getInvoiceDetails(QString invoiceId)
{
    using namespace invoice_repository_cpp;
    db::AppDatabase &database = *m_in.database;
    try {
        // One block: the header, the lines and the payment lines agree with each other.
        auto reading = database.run([&database, invoiceId](db::Connection &) {
            Stored s;
            s.invoice = database.invoicesDao().getById(invoiceId);
            if (!s.invoice) {
                return s;
            }
            s.lines = db::InvoiceListDao(database).linesWithCatalogue(invoiceId);
            for (const db::Unit &unit : database.unitsDao().getAll()) {
                s.unitNames.insert(unit.id, unit.name.value_or(QString()));
            }
            if (s.invoice->customerId) {
                s.customer = database.customersDao().getCustomerById(*s.invoice->customerId);
            }
            if (s.invoice->supplierId) {
                s.supplier = database.suppliersDao().getSupplierById(*s.invoice->supplierId);
            }
            if (s.invoice->userId) {
                if (const auto user = database.usersDao().getUserById(*s.invoice->userId)) {
                    s.userName = user->name;
                }
            }
            s.payments = database.invoicePaymentsDao().forInvoice(invoiceId);
            if (!s.payments.empty()) {
                for (const db::CashVault &vault : database.cashVaultsDao().getAll()) {
                    s.vaultNames.insert(vault.id, vault.name);
                }
            }
            return s;
        });
        const Stored s = co_await std::move(reading);
        if (!s.invoice) {
            co_return std::nullopt;
        }
        InvoiceContacts contacts;
        if (s.customer) {
            contacts.customerName = s.customer->name;
            if (s.customer->balance) {
                contacts.customerAmount = number_text::shortestReal(*s.customer->balance);
            }
            contacts.customerPhone = s.customer->phone;
            contacts.customerAddress = s.customer->address;
            contacts.customerEmail = s.customer->email;
        }
        if (s.supplier) {
            contacts.supplierName = s.supplier->name;
            contacts.supplierPhone = s.supplier->phone;
        }
        contacts.createdByName = s.userName;
        std::vector<json> items;
        items.reserve(s.lines.size());
        for (const db::InvoiceLineWithCatalogue &line : s.lines) {
            items.push_back(itemMap(line, s.unitNames));
        }
        auto balance = loyaltyBalanceOf(s.invoice->customerId);
        const std::optional<qint64> loyaltyBalance = co_await std::move(balance);
        co_return InvoiceDetailsModel::fromDatabase(
            invoiceMap(*s.invoice, contacts.customerAmount, loyaltyBalance), items,
            InvoicePaymentLineView::fromRows(s.payments, s.vaultNames), contacts);
    } catch (...) {
        throw UserFacingException(
            QStringLiteral("failed_to_load_invoice_details"), { detailOf(std::current_exception()) });
    }
}

} // namespace korvo

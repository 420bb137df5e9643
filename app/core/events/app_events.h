#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace korvo::events {

// An application event: something that happened which open screens and state holders may
// want to follow. `id` names the kind of event (and its subject where it has one).
class AppEvent {
public:
    virtual ~AppEvent() = default;
    virtual QString id() const = 0;
};

using AppEventPtr = std::shared_ptr<const AppEvent>;

// A record on the device took a new id (the server's, or a free one it was moved to).
class LocalIdPromoted : public AppEvent {
public:
    LocalIdPromoted(QString entityType, QString oldId, QString newId)
        : m_entityType(std::move(entityType))
        , m_oldId(std::move(oldId))
        , m_newId(std::move(newId))
    {
    }
    QString id() const override { return QStringLiteral("sync.promoted:") + m_entityType; }
    const QString &entityType() const { return m_entityType; }
    const QString &oldId() const { return m_oldId; }
    const QString &newId() const { return m_newId; }
    // Both ids as integers, for listeners that hold integer keys; none when either id is not
    // an integer text (a UUID key) or the two are equal, where such a listener changes nothing.
    std::optional<std::pair<qint64, qint64>> integerIds() const
    {
        bool oldOk = false;
        bool newOk = false;
        const qint64 from = m_oldId.toLongLong(&oldOk);
        const qint64 to = m_newId.toLongLong(&newOk);
        if (!oldOk || !newOk || from == to) {
            return std::nullopt;
        }
        return std::pair<qint64, qint64>(from, to);
    }

private:
    QString m_entityType;
    QString m_oldId;
    QString m_newId;
};

// An invoice of any type was saved as confirmed (also right after a quotation became one).
// `type` is "sale", "return_sale", "purchase", "return_purchase" or "offer".
class InvoiceSaved : public AppEvent {
public:
    InvoiceSaved(QString type, QString invoiceId, std::optional<qint64> customerId,
        std::optional<QString> invoiceNumber, double total)
        : m_type(std::move(type))
        , m_invoiceId(std::move(invoiceId))
        , m_customerId(customerId)
        , m_invoiceNumber(std::move(invoiceNumber))
        , m_total(total)
    {
    }
    QString id() const override { return QStringLiteral("invoice.saved:") + m_type; }
    const QString &type() const { return m_type; }
    const QString &invoiceId() const { return m_invoiceId; }
    std::optional<qint64> customerId() const { return m_customerId; }
    const std::optional<QString> &invoiceNumber() const { return m_invoiceNumber; }
    double total() const { return m_total; }

private:
    QString m_type;
    QString m_invoiceId;
    std::optional<qint64> m_customerId;
    std::optional<QString> m_invoiceNumber;
    double m_total;
};

// A receipt was saved: `direction` "in" for money received, "out" for money paid; `partyKind`
// "customer" or "supplier"; `receiptId` the first saved receipt's id when known.
class ReceiptSaved : public AppEvent {
public:
    ReceiptSaved(
        QString direction, QString partyKind, std::optional<QString> receiptId, qint64 partyId, double amount)
        : m_direction(std::move(direction))
        , m_partyKind(std::move(partyKind))
        , m_receiptId(std::move(receiptId))
        , m_partyId(partyId)
        , m_amount(amount)
    {
    }
    QString id() const override
    {
        return QStringLiteral("receipt.saved:") + m_partyKind + QLatin1Char(':') + m_direction;
    }
    const QString &direction() const { return m_direction; }
    const QString &partyKind() const { return m_partyKind; }
    const std::optional<QString> &receiptId() const { return m_receiptId; }
    qint64 partyId() const { return m_partyId; }
    double amount() const { return m_amount; }

private:
    QString m_direction;
    QString m_partyKind;
    std::optional<QString> m_receiptId;
    qint64 m_partyId;
    double m_amount;
};

// A cashier shift was opened (true) or closed (false).
class ShiftChanged : public AppEvent {
public:
    explicit ShiftChanged(bool opened)
        : m_opened(opened)
    {
    }
    QString id() const override
    {
        return m_opened ? QStringLiteral("shift.opened") : QStringLiteral("shift.closed");
    }
    bool opened() const { return m_opened; }

private:
    bool m_opened;
};

// Events that carry nothing but what happened.
#define KORVO_PLAIN_APP_EVENT(Name, eventId)                                                                 \
    class Name : public AppEvent {                                                                           \
    public:                                                                                                  \
        QString id() const override { return QStringLiteral(eventId); }                                      \
    };

KORVO_PLAIN_APP_EVENT(QuotationConverted, "quotation.converted")
KORVO_PLAIN_APP_EVENT(CustomerSaved, "customer.saved")
KORVO_PLAIN_APP_EVENT(ExpenseSaved, "expense.saved")
KORVO_PLAIN_APP_EVENT(VaultTransferSaved, "vault.transfer.saved")
KORVO_PLAIN_APP_EVENT(UserSaved, "user.saved")
KORVO_PLAIN_APP_EVENT(ProductSaved, "product.saved")
KORVO_PLAIN_APP_EVENT(BarcodesPrinted, "barcode.printed")
KORVO_PLAIN_APP_EVENT(RestockConfirmed, "restock.confirmed")

#undef KORVO_PLAIN_APP_EVENT

// The application's broadcast of events: one object, made at start-up and handed to those who
// post or follow events. An event emitted while nobody listens is dropped. Listeners get each
// event on their context object's thread; a listener that throws is logged and skipped, so the
// poster and the other listeners never see its failure.
class AppEvents : public QObject {
    Q_OBJECT

public:
    explicit AppEvents(QObject *parent = nullptr);

    void emit(AppEventPtr event);
    // Calls `onEvent` for every event emitted from now on, until `context` is destroyed or the
    // returned connection is disconnected.
    QMetaObject::Connection listen(QObject *context, std::function<void(const AppEventPtr &)> onEvent);
    bool hasListeners() const;

Q_SIGNALS:
    void emitted(korvo::events::AppEventPtr event);
};

} // namespace korvo::events

Q_DECLARE_METATYPE(korvo::events::AppEventPtr)

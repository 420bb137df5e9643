#include "core/events/app_events.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using korvo::events::AppEventPtr;
using korvo::events::AppEvents;
using korvo::events::LocalIdPromoted;

AppEventPtr promotion()
{
    return std::make_shared<LocalIdPromoted>(
        QStringLiteral("customer"), QStringLiteral("1000000001"), QStringLiteral("812"));
}

TEST(AppEventsTest, ThrowingListenerNeitherReachesThePosterNorStopsTheOthers)
{
    struct Case {
        const char *name;
        std::function<void()> fail;
        const char *reason;
    };
    const Case cases[] = {
        { "std exception", [] { throw std::runtime_error("screen closed"); }, "screen closed" },
        { "anything else", [] { throw 42; }, "unknown error" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppEvents events;
        QObject first;
        QObject second;
        events.listen(&first, [&](const AppEventPtr &) { c.fail(); });
        int heard = 0;
        events.listen(&second, [&](const AppEventPtr &) { ++heard; });
        korvo::test::LogCapture log;

        EXPECT_NO_THROW(events.emit(promotion()));
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(
            log.linesStartingWith(QStringLiteral("AppEvents: a listener of sync.promoted:customer failed — ")
                + QString::fromUtf8(c.reason)),
            QStringList { QStringLiteral("AppEvents: a listener of sync.promoted:customer failed — ")
                + QString::fromUtf8(c.reason) });
    }
}

TEST(AppEventsTest, EachBroadcastReachesOnlyItsOwnLiveListeners)
{
    AppEvents events;
    AppEvents elsewhere;
    EXPECT_FALSE(events.hasListeners());
    int heard = 0;
    {
        QObject screen;
        events.listen(&screen, [&](const AppEventPtr &event) {
            EXPECT_EQ(event->id(), QStringLiteral("sync.promoted:customer"));
            ++heard;
        });
        EXPECT_TRUE(events.hasListeners());
        events.emit(promotion());
        elsewhere.emit(promotion());
        EXPECT_EQ(heard, 1);
    }
    // The listener went with its context.
    EXPECT_FALSE(events.hasListeners());
    events.emit(promotion());
    EXPECT_EQ(heard, 1);
}

TEST(AppEventsTest, EventIdsNameTheKindAndItsSubject)
{
    using namespace korvo::events;
    const std::vector<std::pair<AppEventPtr, const char *>> cases = {
        { std::make_shared<InvoiceSaved>(
              QStringLiteral("return_sale"), QStringLiteral("12"), std::nullopt, std::nullopt, 40.5),
            "invoice.saved:return_sale" },
        { std::make_shared<ReceiptSaved>(
              QStringLiteral("in"), QStringLiteral("customer"), QStringLiteral("3"), 8, 100.0),
            "receipt.saved:customer:in" },
        { std::make_shared<ReceiptSaved>(
              QStringLiteral("out"), QStringLiteral("supplier"), std::nullopt, 2, 5.0),
            "receipt.saved:supplier:out" },
        { std::make_shared<ShiftChanged>(true), "shift.opened" },
        { std::make_shared<ShiftChanged>(false), "shift.closed" },
        { std::make_shared<QuotationConverted>(), "quotation.converted" },
        { std::make_shared<CustomerSaved>(), "customer.saved" },
        { std::make_shared<ExpenseSaved>(), "expense.saved" },
        { std::make_shared<VaultTransferSaved>(), "vault.transfer.saved" },
        { std::make_shared<UserSaved>(), "user.saved" },
        { std::make_shared<ProductSaved>(), "product.saved" },
        { std::make_shared<BarcodesPrinted>(), "barcode.printed" },
        { std::make_shared<RestockConfirmed>(), "restock.confirmed" },
        { promotion(), "sync.promoted:customer" },
    };
    for (const auto &[event, id] : cases) {
        EXPECT_EQ(event->id(), QString::fromLatin1(id));
    }
}

TEST(AppEventsTest, APromotionCountsForIntegerKeysOnlyWhenBothIdsAreDifferentIntegers)
{
    struct Case {
        const char *from;
        const char *to;
        std::optional<std::pair<qint64, qint64>> ids;
    };
    const Case cases[] = {
        { "1000000001", "812", std::pair<qint64, qint64>(1000000001, 812) },
        { "812", "812", std::nullopt },
        { "5f0c2a9e-7d1b-4c38-9a51-0b6e2f1d3c44", "812", std::nullopt },
        { "1000000001", "", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(LocalIdPromoted(
                      QStringLiteral("customer"), QString::fromLatin1(c.from), QString::fromLatin1(c.to))
                      .integerIds(),
            c.ids);
    }
}

TEST(AppEventsTest, AConvertedQuotationIsHeardBeforeItsInvoice)
{
    using namespace korvo::events;
    AppEvents events;
    QObject page;
    QStringList heard;
    events.listen(&page, [&](const AppEventPtr &event) { heard.append(event->id()); });
    events.emit(std::make_shared<QuotationConverted>());
    events.emit(std::make_shared<InvoiceSaved>(
        QStringLiteral("sale"), QStringLiteral("7"), 3, QStringLiteral("S-7"), 10.0));
    QCoreApplication::processEvents();
    EXPECT_EQ(
        heard, (QStringList { QStringLiteral("quotation.converted"), QStringLiteral("invoice.saved:sale") }));
}

} // namespace

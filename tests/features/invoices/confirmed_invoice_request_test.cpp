#include "features/invoices/data/services/confirmed_invoice_request.h"

#include <gtest/gtest.h>

namespace {
namespace confirmed_invoice_request_test {

using namespace korvo;
using M = InvoicePaymentMethod;
using T = InvoiceTypeModel;

struct Case {
    const char *name;
    T type;
    bool fromQuotation;
    double paid;
    std::optional<PaymentLines> lines;
    M method;
};

class Confirmed : public ::testing::TestWithParam<Case> { };

TEST_P(Confirmed, SettlesTheMethod)
{
    const Case &c = GetParam();
    ConfirmedInvoiceRequest request;
    request.invoiceType = c.type;
    request.quotationId = c.fromQuotation ? std::optional<QString>(QStringLiteral("q1")) : std::nullopt;
    request.netTotal = 100;
    request.paidAmount = c.paid;
    request.paymentLines = c.lines;
    EXPECT_EQ(request.effectivePaymentMethod(), c.method) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Confirmed,
    ::testing::Values(Case { "part paid sale", T::Sale, false, 60, std::nullopt, M::Deferred },
        Case { "part paid sale return", T::ReturnSale, false, 60, std::nullopt, M::Deferred },
        Case { "paid by a split", T::Sale, false, 100,
            PaymentLines {
                InvoicePaymentLine::make(3, M::Card, 70), InvoicePaymentLine::make(4, M::Cash, 30) },
            M::Card },
        Case { "quotation kept", T::Offer, false, 0, std::nullopt, M::Cash },
        Case { "converted quotation is a sale", T::Offer, true, 0, std::nullopt, M::Deferred }));

} // namespace confirmed_invoice_request_test
} // namespace

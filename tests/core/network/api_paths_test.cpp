#include "core/network/api_paths.h"

#include <gtest/gtest.h>

namespace korvo {
namespace {
namespace api_paths_test {

TEST(ApiPathsTest, Builders)
{
    const std::pair<QString, const char *> cases[] = {
        { ApiPaths::customerLoyalty(42), "/customers/42/loyalty" },
        { ApiPaths::supportCall(7), "/support/calls/7" },
        { ApiPaths::supportCall(7, QStringLiteral("end")), "/support/calls/7/end" },
        { ApiPaths::productGalleryImage(3, 9), "/products/3/gallery/9" },
        { ApiPaths::productGalleryOrder(3), "/products/3/gallery/order" },
        { ApiPaths::storeOrderShipmentCancel(QStringLiteral("A-1")),
            "/online-store/orders/A-1/shipment/cancel" },
        { ApiPaths::onlineStoreCarrierBatchShip(QStringLiteral("yal")),
            "/online-store/carriers/yal/batch/ship" },
        { ApiPaths::onlineStoreImage(QStringLiteral("logo")), "/online-store/images/logo" },
        { ApiPaths::storeReviewAction(5, QStringLiteral("approve")), "/online-store/reviews/5/approve" },
        // Every value is one segment, whatever it holds.
        { ApiPaths::partnerCodeCheck(QStringLiteral("a b/c")), "/partners/code-check/a%20b%2Fc" },
        { ApiPaths::backupDownload(QStringLiteral("../etc?x=1")), "/backups/..%2Fetc%3Fx%3D1/download" },
        { ApiPaths::storeOrderReturnAction(
              QStringLiteral("o/1"), QStringLiteral("r 2"), QStringLiteral("a?b")),
            "/online-store/orders/o%2F1/returns/r%202/a%3Fb" },
        { ApiPaths::aiActionExecuted(QStringLiteral("#7")), "/ai/actions/%237/executed" },
        { ApiPaths::supportArticleFeedback(QStringLiteral("مرحبا")),
            "/support/knowledge-base/articles/%D9%85%D8%B1%D8%AD%D8%A8%D8%A7/feedback" },
    };
    for (const auto &[built, expected] : cases) {
        EXPECT_EQ(built, QString::fromUtf8(expected));
    }
}

} // namespace api_paths_test
} // namespace
} // namespace korvo

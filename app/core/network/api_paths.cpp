#include "core/network/api_paths.h"

#include <QUrl>

namespace korvo::ApiPaths {

namespace {
namespace api_paths_cpp {

// "/" + each part as a segment, then the fixed suffix.
QString join(const QString &base, std::initializer_list<QString> values, const QString &suffix = {})
{
    QString path = base;
    for (const QString &value : values) {
        path += u'/' + segment(value);
    }
    return path + suffix;
}

QString number(qint64 value)
{
    return QString::number(value);
}

const QString kStoreOrders = QStringLiteral("/online-store/orders");
const QString kCarriers = QStringLiteral("/online-store/carriers");
const QString kGateways = QStringLiteral("/online-store/payment-gateways");

} // namespace api_paths_cpp
} // namespace

using api_paths_cpp::join;
using api_paths_cpp::kCarriers;
using api_paths_cpp::kGateways;
using api_paths_cpp::kStoreOrders;
using api_paths_cpp::number;

QString segment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString supportTicketMessages(qint64 ticketId)
{
    return join(QStringLiteral("/support/tickets"), { number(ticketId) }, QStringLiteral("/messages"));
}

QString supportTicketAttachments(qint64 ticketId)
{
    return join(QStringLiteral("/support/tickets"), { number(ticketId) }, QStringLiteral("/attachments"));
}

QString supportTicketCalls(qint64 ticketId)
{
    return join(QStringLiteral("/support/tickets"), { number(ticketId) }, QStringLiteral("/calls"));
}

QString supportCall(qint64 callId, const std::optional<QString> &action)
{
    const QString call = join(QStringLiteral("/support/calls"), { number(callId) });
    return action ? join(call, { *action }) : call;
}

QString supportAttachmentDownload(qint64 attachmentId)
{
    return join(
        QStringLiteral("/support/attachments"), { number(attachmentId) }, QStringLiteral("/download"));
}

QString supportArticleFeedback(const QString &articleKey)
{
    return join(
        QStringLiteral("/support/knowledge-base/articles"), { articleKey }, QStringLiteral("/feedback"));
}

QString partnerCodeCheck(const QString &code)
{
    return join(QStringLiteral("/partners/code-check"), { code });
}

QString customerLoyalty(qint64 customerId)
{
    return join(QStringLiteral("/customers"), { number(customerId) }, QStringLiteral("/loyalty"));
}

QString productGallery(qint64 productId)
{
    return join(QStringLiteral("/products"), { number(productId) }, QStringLiteral("/gallery"));
}

QString productGalleryImage(qint64 productId, qint64 imageId)
{
    return join(productGallery(productId), { number(imageId) });
}

QString productGalleryOrder(qint64 productId)
{
    return productGallery(productId) + QStringLiteral("/order");
}

QString backup(const QString &backupId)
{
    return join(QStringLiteral("/backups"), { backupId });
}

QString backupDownload(const QString &backupId)
{
    return join(QStringLiteral("/backups"), { backupId }, QStringLiteral("/download"));
}

QString device(qint64 deviceId)
{
    return join(QStringLiteral("/auth/devices"), { number(deviceId) });
}

QString revokeDevice(qint64 deviceId)
{
    return join(QStringLiteral("/auth/devices"), { number(deviceId) }, QStringLiteral("/revoke"));
}

QString aiRequest(const QString &requestId)
{
    return join(QStringLiteral("/ai/requests"), { requestId });
}

QString aiToolResults(const QString &requestId)
{
    return join(QStringLiteral("/ai/requests"), { requestId }, QStringLiteral("/tool-results"));
}

QString aiActionExecuted(const QString &actionId)
{
    return join(QStringLiteral("/ai/actions"), { actionId }, QStringLiteral("/executed"));
}

QString aiActionRejected(const QString &actionId)
{
    return join(QStringLiteral("/ai/actions"), { actionId }, QStringLiteral("/rejected"));
}

QString aiConversation(const QString &conversationId)
{
    return join(QStringLiteral("/ai/conversations"), { conversationId });
}

QString storeOrder(const QString &orderId)
{
    return join(kStoreOrders, { orderId });
}

QString storeOrderAction(const QString &orderId, const QString &action)
{
    return join(kStoreOrders, { orderId, action });
}

QString storeOrderLines(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/lines"));
}

QString storeOrderShippingOptions(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/shipping-options"));
}

QString storeOrderShipment(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/shipment"));
}

QString storeOrderShipmentCancel(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/shipment/cancel"));
}

QString storeOrderShipmentLabel(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/shipment/label"));
}

QString storeOrderShipmentRefresh(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/shipment/refresh"));
}

QString storeOrderDriver(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/driver"));
}

QString storeOrderLoyalty(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/loyalty"));
}

QString storeOrderLinkShopper(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/link-shopper"));
}

QString storeOrderReturns(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/returns"));
}

QString storeOrderReturnOptions(const QString &orderId)
{
    return join(kStoreOrders, { orderId }, QStringLiteral("/returns/options"));
}

QString storeOrderReturnAction(const QString &orderId, const QString &returnId, const QString &action)
{
    return join(storeOrderReturns(orderId), { returnId, action });
}

QString onlineStoreCarrier(const QString &code)
{
    return join(kCarriers, { code });
}

QString onlineStoreCarrierTest(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/test"));
}

QString onlineStoreCarrierDistricts(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/districts"));
}

QString onlineStoreCarrierSettlements(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/settlements"));
}

QString onlineStoreCarrierSettlement(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/settlement"));
}

QString onlineStoreCarrierBatch(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/batch"));
}

QString onlineStoreCarrierBatchLabels(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/batch/labels"));
}

QString onlineStoreCarrierBatchShip(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/batch/ship"));
}

QString onlineStoreCarrierPickups(const QString &code)
{
    return join(kCarriers, { code }, QStringLiteral("/pickups"));
}

QString onlineStorePaymentGateway(const QString &code)
{
    return join(kGateways, { code });
}

QString onlineStorePaymentGatewayTest(const QString &code)
{
    return join(kGateways, { code }, QStringLiteral("/test"));
}

QString onlineStoreBanner(qint64 bannerId)
{
    return join(QStringLiteral("/online-store/banners"), { number(bannerId) });
}

QString onlineStoreCoupon(qint64 couponId)
{
    return join(QStringLiteral("/online-store/coupons"), { number(couponId) });
}

QString storeReviewAction(qint64 reviewId, const QString &action)
{
    return join(QStringLiteral("/online-store/reviews"), { number(reviewId), action });
}

QString onlineStoreImage(const QString &kind)
{
    return join(QStringLiteral("/online-store/images"), { kind });
}

} // namespace korvo::ApiPaths

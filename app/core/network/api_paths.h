#pragma once

#include <QString>
#include <optional>

// REST paths that hold an identifier, relative to the API's base address, so every feature forms
// them the same way. Every value is percent-encoded as one path segment: a "/" or "?" in an id
// cannot reach another resource.
namespace korvo::ApiPaths {

// One value as a path segment.
QString segment(const QString &value);

QString supportTicketMessages(qint64 ticketId);
QString supportTicketAttachments(qint64 ticketId);
QString supportTicketCalls(qint64 ticketId);
QString supportCall(qint64 callId, const std::optional<QString> &action = std::nullopt);
QString supportAttachmentDownload(qint64 attachmentId);
QString supportArticleFeedback(const QString &articleKey);
QString partnerCodeCheck(const QString &code);
QString customerLoyalty(qint64 customerId);
QString productGallery(qint64 productId);
QString productGalleryImage(qint64 productId, qint64 imageId);
QString productGalleryOrder(qint64 productId);
QString backup(const QString &backupId);
QString backupDownload(const QString &backupId);
QString device(qint64 deviceId);
QString revokeDevice(qint64 deviceId);

QString aiRequest(const QString &requestId);
QString aiToolResults(const QString &requestId);
QString aiActionExecuted(const QString &actionId);
QString aiActionRejected(const QString &actionId);
QString aiConversation(const QString &conversationId);

QString storeOrder(const QString &orderId);
QString storeOrderAction(const QString &orderId, const QString &action);
QString storeOrderLines(const QString &orderId);
QString storeOrderShippingOptions(const QString &orderId);
QString storeOrderShipment(const QString &orderId);
QString storeOrderShipmentCancel(const QString &orderId);
QString storeOrderShipmentLabel(const QString &orderId);
QString storeOrderShipmentRefresh(const QString &orderId);
QString storeOrderDriver(const QString &orderId);
QString storeOrderLoyalty(const QString &orderId);
QString storeOrderLinkShopper(const QString &orderId);
QString storeOrderReturns(const QString &orderId);
QString storeOrderReturnOptions(const QString &orderId);
QString storeOrderReturnAction(const QString &orderId, const QString &returnId, const QString &action);

QString onlineStoreCarrier(const QString &code);
QString onlineStoreCarrierTest(const QString &code);
QString onlineStoreCarrierDistricts(const QString &code);
QString onlineStoreCarrierSettlements(const QString &code);
QString onlineStoreCarrierSettlement(const QString &code);
QString onlineStoreCarrierBatch(const QString &code);
QString onlineStoreCarrierBatchLabels(const QString &code);
QString onlineStoreCarrierBatchShip(const QString &code);
QString onlineStoreCarrierPickups(const QString &code);
QString onlineStorePaymentGateway(const QString &code);
QString onlineStorePaymentGatewayTest(const QString &code);

QString onlineStoreBanner(qint64 bannerId);
QString onlineStoreCoupon(qint64 couponId);
QString storeReviewAction(qint64 reviewId, const QString &action);
QString onlineStoreImage(const QString &kind);

} // namespace korvo::ApiPaths

#include "database/codecs/notification_keys.h"

#include <QRegularExpression>

namespace korvo::db::notification_keys {

QString debtSummary()
{
    return QStringLiteral("debt:summary");
}

QString debtCustomer(qint64 customerId)
{
    return QStringLiteral("debt:customer:") + QString::number(customerId);
}

QString lowStock(qint64 productId, bool out)
{
    QString key = QStringLiteral("lowStock:product:") + QString::number(productId);
    if (out) {
        key += QStringLiteral(":out");
    }
    return key;
}

ExpiryStage expiryStage(const QDate &today, const QDate &expiryDate)
{
    const qint64 daysLeft = today.daysTo(expiryDate);
    if (daysLeft < 0) {
        return ExpiryStage::expired;
    }
    return daysLeft <= 3 ? ExpiryStage::urgent : ExpiryStage::soon;
}

QString expiringSoon(const QString &costLayerId, ExpiryStage stage)
{
    QString key = QStringLiteral("expiringSoon:layer:") + costLayerId;
    switch (stage) {
    case ExpiryStage::urgent:
        key += QStringLiteral(":urgent");
        break;
    case ExpiryStage::expired:
        key += QStringLiteral(":expired");
        break;
    case ExpiryStage::soon:
        break;
    }
    return key;
}

std::optional<QString> undatedKey(const QString &key)
{
    static const QRegularExpression dated(QStringLiteral("^(.+):(\\d{4}-\\d{2}-\\d{2})$"));
    const auto match = dated.match(key);
    if (!match.hasMatch() || !QDate::fromString(match.captured(2), Qt::ISODate).isValid()) {
        return std::nullopt;
    }
    return match.captured(1);
}

} // namespace korvo::db::notification_keys

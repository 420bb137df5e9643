#include "features/printing/data/printers/ble/ble_characteristic_picker.h"

#include <QStringList>

namespace korvo::printing::ble_characteristic_picker {

QString normalize(const QString &uuid)
{
    QString text = uuid.toLower();
    text.remove(QLatin1Char('{'));
    text.remove(QLatin1Char('}'));
    if (text.size() != 36) {
        return text;
    }
    QString head = text.left(8);
    if (text.mid(8) == QLatin1String("-0000-1000-8000-00805f9b34fb")
        && head.startsWith(QLatin1String("0000"))) {
        head = head.mid(4);
    }
    return head;
}

int score(const BleCandidate &candidate)
{
    if (!candidate.canNotify) {
        return -1;
    }
    const QString service = normalize(candidate.service);
    const QString characteristic = normalize(candidate.characteristic);
    static const QStringList genericServices = { QStringLiteral("1800"), QStringLiteral("1801"),
        QStringLiteral("1804"), QStringLiteral("180a"), QStringLiteral("180f"), QStringLiteral("181c") };
    if (genericServices.contains(service)) {
        return -1;
    }
    if (service == QLatin1String("6e400001")) { // Nordic UART
        return characteristic == QLatin1String("6e400003") ? 100 : 90;
    }
    if (service == QLatin1String("1812")) { // keyboard (HID over GATT)
        return characteristic == QLatin1String("2a4d") ? 80 : 60;
    }
    if (service == QLatin1String("ffe0")) {
        return characteristic == QLatin1String("ffe1") ? 70 : 55;
    }
    return service.size() < 5 ? 10 : 50;
}

std::optional<BleCandidate> pick(const QList<BleCandidate> &candidates)
{
    std::optional<BleCandidate> best;
    int bestScore = 0;
    for (const auto &candidate : candidates) {
        const int s = score(candidate);
        if (s > bestScore) {
            best = candidate;
            bestScore = s;
        }
    }
    return best;
}

} // namespace korvo::printing::ble_characteristic_picker

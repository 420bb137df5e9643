#include "features/printing/data/printers/ble/ble_write_target.h"

#include <QStringList>
#include <array>
#include <utility>

namespace korvo::printing {

QString bleShortUuid(const QString &uuid)
{
    const QString upper = uuid.toUpper();
    if (upper.size() == 36 && upper.startsWith(QLatin1String("0000"))
        && upper.mid(8) == QLatin1String("-0000-1000-8000-00805F9B34FB")) {
        return upper.mid(4, 4);
    }
    return upper;
}

std::optional<BleWriteTarget> pickBleWriteTarget(const QList<BleCharacteristic> &characteristics)
{
    // Generic access, generic attribute, device information, battery: never printer data.
    static const QStringList genericServices
        = { QStringLiteral("1800"), QStringLiteral("1801"), QStringLiteral("180A"), QStringLiteral("180F") };
    QList<BleCharacteristic> kept;
    for (const auto &c : characteristics) {
        if ((c.write || c.writeWithoutResponse) && !genericServices.contains(bleShortUuid(c.service))) {
            kept.append(c);
        }
    }
    if (kept.isEmpty()) {
        return std::nullopt;
    }
    // Service and characteristic pairs of printers met in shops, most specific first.
    static const std::array<std::pair<const char *, const char *>, 6> knownPairs { {
        { "49535343-FE7D-4AE5-8FA9-9FAFD205E455", "49535343-8841-43F4-A8D4-ECBE34729BB3" },
        { "18F0", "2AF1" },
        { "E7810A71-73AE-499D-8C15-FAA9AEF0C3F2", "BEF8D6C9-9C21-4C9E-B632-BD58C1009F9F" },
        { "FF00", "FF02" },
        { "FFE0", "FFE1" },
        { "FFF0", "FFF2" },
    } };
    const BleCharacteristic *chosen = nullptr;
    for (const auto &[service, characteristic] : knownPairs) {
        for (const auto &c : kept) {
            if (bleShortUuid(c.service) == QLatin1String(service)
                && bleShortUuid(c.characteristic) == QLatin1String(characteristic)) {
                chosen = &c;
                break;
            }
        }
        if (chosen) {
            break;
        }
    }
    if (!chosen) {
        for (const auto &c : kept) {
            if (c.writeWithoutResponse) {
                chosen = &c;
                break;
            }
        }
    }
    if (!chosen) {
        chosen = &kept.first();
    }
    return BleWriteTarget { chosen->service, chosen->characteristic, chosen->writeWithoutResponse };
}

} // namespace korvo::printing

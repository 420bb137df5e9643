#pragma once

#include "features/printing/data/printers/ble/ble_records.h"

#include <QList>
#include <optional>

namespace korvo::printing {

// The 16-bit id ("18F0") of a UUID on the Bluetooth base, else the whole UUID, upper-cased.
QString bleShortUuid(const QString &uuid);

// The characteristic printer bytes go to: writable, outside the generic services, the first
// known printer pair when one is offered, else the first write-without-response one, else the
// first writable one.
std::optional<BleWriteTarget> pickBleWriteTarget(const QList<BleCharacteristic> &characteristics);

} // namespace korvo::printing

#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace korvo::printing {

// A characteristic a BLE barcode scanner might send its codes on.
struct BleCandidate {
    QString service;
    QString characteristic;
    bool canNotify = false; // notify or indicate

    bool operator==(const BleCandidate &) const = default;
};

// Chooses the characteristic a BLE scanner is read from: UART-like and keyboard services first.
namespace ble_characteristic_picker {
// Lower case without braces; a UUID on the Bluetooth base becomes its short id ("ffe0").
QString normalize(const QString &uuid);
// Below 1 means never.
int score(const BleCandidate &candidate);
// The best scorer above 0, the first of equals; none when nobody scores.
std::optional<BleCandidate> pick(const QList<BleCandidate> &candidates);
} // namespace ble_characteristic_picker

} // namespace korvo::printing

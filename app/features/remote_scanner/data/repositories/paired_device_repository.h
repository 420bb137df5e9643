#pragma once

#include "features/remote_scanner/data/models/paired_device.h"

#include <QDateTime>
#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;

// The paired phones, kept as one JSON array in the settings store, oldest update first.
class PairedDeviceRepository {
public:
    explicit PairedDeviceRepository(PreferenceStore &store);

    // Entries that are no objects or have no id are skipped; a text that is no array, or an
    // entry with a value of the wrong type, reads as no phones.
    QList<PairedDevice> getAll() const;
    std::optional<PairedDevice> findById(const QString &id) const;
    // Replaces every entry of the id and moves the phone to the end.
    QCoro::Task<void> upsert(PairedDevice device);
    struct Touch {
        std::optional<QDateTime> connectedAt;
        std::optional<QDateTime> barcodeAt;
        bool incrementScans = false;
    };
    QCoro::Task<void> touch(QString id, Touch touch);
    QCoro::Task<void> remove(QString id);

private:
    QCoro::Task<void> save(QList<PairedDevice> devices);

    PreferenceStore &m_store;
};

} // namespace korvo

#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace korvo {

class PreferenceStore;
namespace db {
class AppDatabase;
}

// Local invoice numbers, made without the server: the device's 4-character id, "-", and a
// sequence of at least five digits ("K7QD-00042"). The sequence continues above every stored
// number (pulled or restored ones too) and above the highest this device has used, so a
// deleted invoice never gives its number away again.
class LocalInvoiceNumberService {
public:
    static constexpr auto kDeviceIdKey = "invoice_device_id";
    static constexpr auto kCounterKey = "local_invoice_counter";
    // Latin capitals without I and O, digits 2 to 9: nothing to misread on a receipt.
    static constexpr auto kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

    LocalInvoiceNumberService(PreferenceStore &store, db::AppDatabase &database);

    // The number the next save will use; reserves nothing.
    QCoro::Task<QString> peekNext();
    // Records the number's sequence as used; a number without a trailing sequence is ignored.
    QCoro::Task<void> markUsed(QString number);
    // Made on first use and kept for the installation.
    QString deviceId();

    static QString format(const QString &deviceId, qint64 sequence);

private:
    QCoro::Task<qint64> nextSequence();

    PreferenceStore &m_store;
    db::AppDatabase &m_database;
};

} // namespace korvo

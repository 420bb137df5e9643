#pragma once

#include "features/invoices/data/models/invoice_kinds.h"
#include "features/invoices/data/repositories/held_cart_repository.h"

#include <QObject>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace korvo {

// The held carts of one invoice type, newest held first, for the held-carts panel.
class HeldCartsCubit : public QObject {
    Q_OBJECT
public:
    HeldCartsCubit(HeldCartRepository &repository, InvoiceTypeModel type, QObject *parent = nullptr);
    ~HeldCartsCubit() override;

    const std::vector<HeldCartSummary> &state() const { return m_state; }
    void close();
    bool isClosed() const { return m_closed; }

    // False when the open cart had no lines.
    QCoro::Task<bool> holdCurrent();
    // The open lines, if any, are held first.
    QCoro::Task<void> restore(QString heldCartId);
    QCoro::Task<void> remove(QString heldCartId);

Q_SIGNALS:
    void stateChanged(const std::vector<korvo::HeldCartSummary> &state);

private:
    HeldCartRepository &m_repository;
    InvoiceTypeModel m_type;
    std::vector<HeldCartSummary> m_state;
    std::shared_ptr<QObject> m_watch;
    bool m_closed = false;
};

} // namespace korvo

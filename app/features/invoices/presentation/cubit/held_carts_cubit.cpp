#include "features/invoices/presentation/cubit/held_carts_cubit.h"

namespace korvo {

HeldCartsCubit::HeldCartsCubit(HeldCartRepository &repository, InvoiceTypeModel type, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
    , m_type(type)
{
    m_watch = m_repository.watch(m_type, this, [this](std::vector<HeldCartSummary> list) {
        if (m_closed) {
            return;
        }
        m_state = std::move(list);
        Q_EMIT stateChanged(m_state);
    });
}

HeldCartsCubit::~HeldCartsCubit() = default;

void HeldCartsCubit::close()
{
    m_watch.reset();
    m_closed = true;
}

QCoro::Task<bool> HeldCartsCubit::holdCurrent()
{
    auto holding = m_repository.holdCurrent(m_type);
    co_return co_await std::move(holding);
}

QCoro::Task<void> HeldCartsCubit::restore(QString heldCartId)
{
    auto restoring = m_repository.restore(std::move(heldCartId));
    co_await std::move(restoring);
}

QCoro::Task<void> HeldCartsCubit::remove(QString heldCartId)
{
    auto removing = m_repository.remove(std::move(heldCartId));
    co_await std::move(removing);
}

} // namespace korvo

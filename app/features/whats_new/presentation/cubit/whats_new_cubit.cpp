#include "features/whats_new/presentation/cubit/whats_new_cubit.h"

#include "features/whats_new/data/whats_new_repository.h"

#include <QPointer>

namespace korvo::whats_new {

WhatsNewCubit::WhatsNewCubit(WhatsNewRepository &repository, QObject *parent)
    : QObject(parent)
    , m_repository(repository)
{
}

void WhatsNewCubit::emitState(WhatsNewState state)
{
    if (m_closed)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QCoro::Task<void> WhatsNewCubit::load()
{
    const std::optional<WhatsNewItems> copy = m_repository.cached();
    if (!copy || copy->isEmpty()) {
        emitState(m_state.copyWith(WhatsNewStatus::loading));
        co_await fetchStep(false);
        co_return;
    }
    const bool stale = m_repository.isStale();
    emitState(WhatsNewState { WhatsNewStatus::loaded, *copy, stale });
    if (stale)
        co_await fetchStep(true);
}

QCoro::Task<void> WhatsNewCubit::refresh()
{
    const bool showing = !m_state.items.isEmpty();
    if (!showing)
        emitState(m_state.copyWith(WhatsNewStatus::loading));
    co_await fetchStep(showing);
}

QCoro::Task<void> WhatsNewCubit::fetchStep(bool keepOnFailure)
{
    // The page may close and delete this object while the request runs.
    QPointer<WhatsNewCubit> self(this);
    WhatsNewRepository &repository = m_repository;
    std::optional<WhatsNewItems> fetched;
    try {
        fetched = co_await repository.fetch();
    } catch (...) {
    }
    if (!self || self->m_closed)
        co_return;
    if (fetched) {
        emitState(WhatsNewState { WhatsNewStatus::loaded, std::move(*fetched), false });
    } else if (keepOnFailure) {
        emitState(m_state.copyWith(WhatsNewStatus::loaded, true));
    } else {
        emitState(m_state.copyWith(WhatsNewStatus::failure));
    }
}

} // namespace korvo::whats_new

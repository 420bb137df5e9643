#pragma once

#include "features/whats_new/data/whats_new_item.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace korvo::whats_new {

class WhatsNewRepository;

enum class WhatsNewStatus { initial, loading, loaded, failure };

struct WhatsNewState {
    WhatsNewStatus status = WhatsNewStatus::initial;
    WhatsNewItems items;
    // The items on show are the stored copy and no fresher list has arrived.
    bool fromCache = false;

    // Keeps the items.
    WhatsNewState copyWith(WhatsNewStatus newStatus, std::optional<bool> newFromCache = std::nullopt) const
    {
        return WhatsNewState { newStatus, items, newFromCache.value_or(fromCache) };
    }
    bool operator==(const WhatsNewState &) const = default;
};

// The what's-new page's flow: the stored copy at once, a fetch when there is none or it is
// older than six hours, and the stored list kept on screen when a fetch fails.
class WhatsNewCubit : public QObject {
    Q_OBJECT
public:
    explicit WhatsNewCubit(WhatsNewRepository &repository, QObject *parent = nullptr);

    const WhatsNewState &state() const { return m_state; }
    QCoro::Task<void> load();
    // Pull to refresh and retry: the list stays on screen while the fetch runs.
    QCoro::Task<void> refresh();
    void close() { m_closed = true; }
    bool isClosed() const { return m_closed; }

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> fetchStep(bool keepOnFailure);
    void emitState(WhatsNewState state);

    WhatsNewRepository &m_repository;
    WhatsNewState m_state;
    bool m_closed = false;
};

} // namespace korvo::whats_new

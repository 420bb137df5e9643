#pragma once

#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace korvo::printing {

// Undo and redo over snapshots of an immutable document (an invoice or label template). A
// burst of edits with the same tag, each within 700 ms of the one before, is one undo step.
template <typename Snapshot> class EditHistory {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr int maxSteps = 30;
    static constexpr std::chrono::milliseconds mergeWindow { 700 };

    explicit EditHistory(Clock clock = {})
        : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
    {
    }

    // Call with the document before an edit, only when the edit changed it.
    void record(Snapshot before, const QString &tag)
    {
        m_redo.clear();
        const auto now = m_clock();
        const bool merges = m_lastTag && *m_lastTag == tag && now - m_lastAt < mergeWindow && !m_undo.empty();
        m_lastTag = tag;
        m_lastAt = now;
        if (merges) {
            return; // the step already stacked is the state before the whole burst
        }
        m_undo.push_back(std::move(before));
        if (static_cast<int>(m_undo.size()) > maxSteps) {
            m_undo.pop_front();
        }
    }

    std::optional<Snapshot> undo(Snapshot current) { return step(m_undo, m_redo, std::move(current)); }
    std::optional<Snapshot> redo(Snapshot current) { return step(m_redo, m_undo, std::move(current)); }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    void clear()
    {
        m_undo.clear();
        m_redo.clear();
        closeMergeWindow();
    }

    // The next edit starts a new step whatever its tag (editors call it when they close).
    void closeMergeWindow() { m_lastTag.reset(); }

private:
    // Takes the newest snapshot of `from`; the shown one goes onto `to`.
    template <typename From, typename To> std::optional<Snapshot> step(From &from, To &to, Snapshot current)
    {
        if (from.empty()) {
            return std::nullopt;
        }
        closeMergeWindow();
        to.push_back(std::move(current));
        Snapshot taken = std::move(from.back());
        from.pop_back();
        return taken;
    }

    Clock m_clock;
    std::deque<Snapshot> m_undo; // oldest first
    std::deque<Snapshot> m_redo; // oldest first
    std::optional<QString> m_lastTag;
    std::chrono::steady_clock::time_point m_lastAt {};
};

} // namespace korvo::printing

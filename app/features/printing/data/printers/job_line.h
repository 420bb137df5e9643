#pragma once

#include <QObject>
#include <coroutine>
#include <deque>
#include <utility>

namespace korvo::printing {

// One job at a time on a printer: a job awaits its turn and holds it until the turn is
// dropped, so a drawer kick or a second receipt never lands between the slices of another.
// Waiting jobs go in the order they asked; each resumes from the event loop of `owner`.
class JobLine {
public:
    explicit JobLine(QObject &owner)
        : m_owner(owner)
    {
    }
    JobLine(const JobLine &) = delete;
    JobLine &operator=(const JobLine &) = delete;

    class Turn {
    public:
        Turn() = default;
        explicit Turn(JobLine *line)
            : m_line(line)
        {
        }
        Turn(Turn &&other) noexcept
            : m_line(std::exchange(other.m_line, nullptr))
        {
        }
        Turn &operator=(Turn &&other) noexcept
        {
            if (this != &other) {
                release();
                m_line = std::exchange(other.m_line, nullptr);
            }
            return *this;
        }
        ~Turn() { release(); }
        void release()
        {
            if (JobLine *line = std::exchange(m_line, nullptr)) {
                line->passOn();
            }
        }

    private:
        JobLine *m_line = nullptr;
    };

    struct Awaiter {
        JobLine &line;
        bool await_ready()
        {
            if (!line.m_busy) {
                line.m_busy = true;
                return true;
            }
            return false;
        }
        void await_suspend(std::coroutine_handle<> handle) { line.m_waiting.push_back(handle); }
        Turn await_resume() { return Turn(&line); }
    };

    // `auto turn = co_await line.take();` — the job runs while `turn` lives.
    Awaiter take() { return Awaiter { *this }; }
    bool busy() const { return m_busy; }

private:
    void passOn()
    {
        if (m_waiting.empty()) {
            m_busy = false;
            return;
        }
        // Still busy: the turn goes straight to the next job.
        const std::coroutine_handle<> next = m_waiting.front();
        m_waiting.pop_front();
        QMetaObject::invokeMethod(
            &m_owner, [next] { next.resume(); }, Qt::QueuedConnection);
    }

    QObject &m_owner;
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace korvo::printing

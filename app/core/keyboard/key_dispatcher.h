#pragma once

#include "core/keyboard/physical_key.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;

namespace korvo {

enum class KeyEventKind { down, up, repeat };

// One hardware key as every handler sees it: what the layout made of it (logical key, text)
// and where it sits (physical key), so scanners and shortcuts read the same on any layout.
struct KeyEvent {
    KeyEventKind kind = KeyEventKind::down;
    // A Qt::Key value.
    int logicalKey = 0;
    QString text;
    Qt::KeyboardModifiers modifiers;
    PhysicalKey physical = PhysicalKey::unidentified;

    bool isDown() const { return kind == KeyEventKind::down; }
    static KeyEvent fromQt(const QKeyEvent &event);
};

// The application's one key dispatcher: an event filter on the application that shows every
// key reaching one of its windows to the registered handlers, in the order they were added.
// Each handler sees every key; the key is consumed (kept from the focused widget) when any of
// them consumed it. UI thread only.
class KeyDispatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(const KeyEvent &)>;

    // Removes its handler when it goes.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration &&other) noexcept;
        Registration &operator=(Registration &&other) noexcept;
        Registration(const Registration &) = delete;
        Registration &operator=(const Registration &) = delete;
        ~Registration();
        void reset();
        bool isActive() const { return m_dispatcher && m_id != 0; }

    private:
        friend class KeyDispatcher;
        Registration(KeyDispatcher *dispatcher, quint64 id);
        QPointer<KeyDispatcher> m_dispatcher;
        quint64 m_id = 0;
    };

    // Filters `application`'s events (the running application when none is given).
    explicit KeyDispatcher(QObject *application = nullptr);
    ~KeyDispatcher() override;

    [[nodiscard]] Registration add(Handler handler);
    // Runs every handler; true when one of them consumed the key.
    bool dispatch(const KeyEvent &event);
    int handlerCount() const { return int(m_handlers.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void remove(quint64 id);

    struct Entry {
        quint64 id;
        std::shared_ptr<Handler> handler;
    };
    QPointer<QObject> m_application;
    std::vector<Entry> m_handlers;
    quint64 m_nextId = 1;
};

} // namespace korvo

#include "core/keyboard/key_dispatcher.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>
#include <utility>

namespace korvo {

KeyEvent KeyEvent::fromQt(const QKeyEvent &event)
{
    KeyEvent out;
    if (event.isAutoRepeat()) {
        out.kind = KeyEventKind::repeat;
    } else {
        out.kind = event.type() == QEvent::KeyRelease ? KeyEventKind::up : KeyEventKind::down;
    }
    out.logicalKey = event.key();
    out.text = event.text();
    out.modifiers = event.modifiers();
    out.physical = PhysicalKeys::fromNativeScanCode(event.nativeScanCode());
    return out;
}

KeyDispatcher::Registration::Registration(KeyDispatcher *dispatcher, quint64 id)
    : m_dispatcher(dispatcher)
    , m_id(id)
{
}

KeyDispatcher::Registration::Registration(Registration &&other) noexcept
    : m_dispatcher(std::move(other.m_dispatcher))
    , m_id(std::exchange(other.m_id, 0))
{
}

KeyDispatcher::Registration &KeyDispatcher::Registration::operator=(Registration &&other) noexcept
{
    if (this != &other) {
        reset();
        m_dispatcher = std::move(other.m_dispatcher);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

KeyDispatcher::Registration::~Registration()
{
    reset();
}

void KeyDispatcher::Registration::reset()
{
    if (m_dispatcher && m_id != 0) {
        m_dispatcher->remove(m_id);
    }
    m_dispatcher.clear();
    m_id = 0;
}

KeyDispatcher::KeyDispatcher(QObject *application)
    : m_application(application ? application : QCoreApplication::instance())
{
    if (m_application) {
        m_application->installEventFilter(this);
    }
}

KeyDispatcher::~KeyDispatcher()
{
    if (m_application) {
        m_application->removeEventFilter(this);
    }
}

KeyDispatcher::Registration KeyDispatcher::add(Handler handler)
{
    const quint64 id = m_nextId++;
    m_handlers.push_back({ id, std::make_shared<Handler>(std::move(handler)) });
    return Registration(this, id);
}

void KeyDispatcher::remove(quint64 id)
{
    std::erase_if(m_handlers, [id](const Entry &e) { return e.id == id; });
}

bool KeyDispatcher::dispatch(const KeyEvent &event)
{
    // A handler may add or remove handlers: run over the list as it was, skipping the removed.
    const std::vector<Entry> snapshot = m_handlers;
    bool consumed = false;
    for (const Entry &entry : snapshot) {
        const bool present = std::any_of(
            m_handlers.cbegin(), m_handlers.cend(), [&entry](const Entry &e) { return e.id == entry.id; });
        if (present && (*entry.handler)(event)) {
            consumed = true;
        }
    }
    return consumed;
}

bool KeyDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    // A key reaches its window first and then the focused widget and its parents; taking it at
    // the window sees each key once, and a consumed key never reaches the widget.
    if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        || !watched->isWindowType()) {
        return false;
    }
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // The release the system sends between two auto-repeats is not a key going up.
    if (key.type() == QEvent::KeyRelease && key.isAutoRepeat()) {
        return false;
    }
    return dispatch(KeyEvent::fromQt(key));
}

} // namespace korvo

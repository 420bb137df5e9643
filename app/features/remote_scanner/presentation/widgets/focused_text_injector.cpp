#include "features/remote_scanner/presentation/widgets/focused_text_injector.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace korvo::FocusedTextInjector {

namespace {
namespace focused_text_injector_cpp {

bool acceptsTyping(QWidget *widget)
{
    if (!widget || !widget->isEnabled() || !widget->isVisible()) {
        return false;
    }
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        // A password never receives a scanned code, whatever it shows while typing.
        return !line->isReadOnly() && line->echoMode() == QLineEdit::Normal;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        return !plain->isReadOnly();
    }
    if (auto *rich = qobject_cast<QTextEdit *>(widget)) {
        return !rich->isReadOnly();
    }
    return false;
}

} // namespace focused_text_injector_cpp
} // namespace

QWidget *focusedEditable()
{
    using namespace focused_text_injector_cpp;
    QWidget *focus = QApplication::focusWidget();
    if (!focus) {
        return nullptr;
    }
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)
        || qobject_cast<QTextEdit *>(focus)) {
        return acceptsTyping(focus) ? focus : nullptr;
    }
    const QList<QWidget *> inside = focus->findChildren<QWidget *>();
    for (QWidget *child : inside) {
        if (qobject_cast<QLineEdit *>(child) || qobject_cast<QPlainTextEdit *>(child)
            || qobject_cast<QTextEdit *>(child)) {
            return acceptsTyping(child) ? child : nullptr;
        }
    }
    return nullptr;
}

bool hasFocusedField()
{
    return focusedEditable() != nullptr;
}

bool inject(const QString &text)
{
    QWidget *field = focusedEditable();
    if (!field) {
        return false;
    }
    // Committed as an input method does: the selection is replaced, the field's edit signals
    // fire as for typing, and no key event reaches the wedge listeners.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
    return true;
}

} // namespace korvo::FocusedTextInjector

#pragma once

#include <QString>

class QWidget;

namespace korvo::FocusedTextInjector {

// The editable text field holding the keyboard focus (or the first one inside the focus
// holder); none for a password or read-only field.
QWidget *focusedEditable();
bool hasFocusedField();
// Types the text into that field as the keyboard would, replacing its selection; false when
// there is no such field.
bool inject(const QString &text);

} // namespace korvo::FocusedTextInjector

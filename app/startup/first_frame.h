#pragma once

#include <functional>

class QWidget;

namespace korvo::startup {

// Calls `callback` once, from the event loop, after `window` has painted for the first time;
// never when the window goes first.
void runAfterFirstFrame(QWidget *window, std::function<void()> callback);

} // namespace korvo::startup

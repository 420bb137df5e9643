#pragma once

#include "runner_rules.h"

#include <memory>
#include <vector>

class QMainWindow;
class QWidget;

namespace korvo::startup {

// The screens as the toolkit lists them, in logical pixels.
std::vector<runner::Monitor> screenMonitors();

// The program's one top-level window, created hidden around `content`: "korvo" at (10, 10),
// 1280 x 720 logical. The customer display is titled for it, never takes the focus and, when
// there is a secondary screen, covers the first one whole without a frame. Null when the
// platform cannot make the window.
std::unique_ptr<QMainWindow> createAppWindow(
    runner::WindowMode mode, std::unique_ptr<QWidget> content, const std::vector<runner::Monitor> &monitors);
std::unique_ptr<QMainWindow> createAppWindow(runner::WindowMode mode, std::unique_ptr<QWidget> content);

// From the event loop: paints the window once while it is still hidden, then shows it, so no
// empty window is ever seen. The display is shown without being activated.
void showAfterFirstPaint(QWidget *window);

} // namespace korvo::startup

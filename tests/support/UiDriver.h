#pragma once

#include "platform/ui/Window.h"

#include <chrono>
#include <functional>

namespace qv::test {

// Drives a shown window as the window system would: pointer events go to the window and
// reach the control under the pointer (or the one holding the press). Positions are pixels
// in the window.
enum class Button { Left, Right, Middle };

void PointerPress(ui::Window& window, int x, int y, Button button = Button::Left);
void PointerRelease(ui::Window& window, int x, int y, Button button = Button::Left);
void PointerMove(ui::Window& window, int x, int y);

// Shows the window and waits until the window system has it on screen.
void ShowAndWait(ui::Window& window);

// Runs the window system's events until a condition holds or `bound` has passed; true once
// it holds. For what the program's own timers and windows bring about (PollUntil, in
// Polling.h, waits for other processes without running events).
bool ProcessEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds bound = std::chrono::seconds(10));

} // namespace qv::test

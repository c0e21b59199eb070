#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/Pointer.h"

#include <functional>
#include <string>

namespace qv::ui {

namespace detail {
struct Access;
} // namespace detail

struct WindowStyle {
    bool border{true};       // a frame with a caption bar; false: borderless
    bool taskBarEntry{true}; // false: the window manager is asked to leave it out
    bool minMaxButtons{true};
    bool closeButton{true};
    bool systemMenu{true};
    bool resizable{true}; // false: only the program sets its size
};

// Why a window is being closed, as its close query receives it.
namespace UnloadMode {
inline constexpr int FromControlMenu = 0; // the user: system menu, close button, task bar
inline constexpr int FromCode = 1;
inline constexpr int FromSession = 2;
} // namespace UnloadMode

// A top-level window or dialog. Its position and size are in twips on the screen; it is
// created hidden and centred on the screen. Its own scale starts in twips.
class Window : public Canvas {
public:
    explicit Window(WindowStyle style = {});
    ~Window() override;

    const std::string& caption() const;
    void setCaption(const std::string& text);
    void setIcon(const Picture& icon);

    // The window's pointer image: shown over the window when set, and what start-up makes
    // the pointer of the whole program.
    const PointerImage& mouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const PointerImage& icon) { m_mouseIcon = icon; }

    void centreOnScreen();

    // Shows the window and returns at once.
    void show();
    // Shows the window modally and returns when it has been closed.
    void showModal();
    void hide();
    // Runs the close query (UnloadMode::FromCode) and, unless it cancels, closes the window.
    void close();
    // Open (loaded) from its creation until closed; showing a closed window opens it again.
    bool isOpen() const;
    bool isActive() const;

    std::function<void()> onResize;
    // The close query: set the flag to keep the window open.
    std::function<void(bool& cancel, int unloadMode)> onQueryUnload;
    // After the window has closed.
    std::function<void()> onUnload;

    // Windows of the program that are open. When the last one closes, the program's event
    // loop ends.
    static int OpenWindowCount();

private:
    friend struct detail::Access;
    // The close query, then the close itself.
    bool runCloseQuery(int unloadMode);
    void finishClose();

    PointerImage m_mouseIcon;
};

} // namespace qv::ui

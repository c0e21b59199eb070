#include "platform/desktop/WindowSearch.h"
#include "platform/text/TextCase.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace qv {

namespace {

// How many windows the connection remembers watching before it starts over.
constexpr std::size_t MaxWatched = 4096;

struct CloseDisplay {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct XFreeDeleter {
    void operator()(void* data) const {
        if (data)
            XFree(data);
    }
};
template <class T> using XPointer = std::unique_ptr<T, XFreeDeleter>;

// Long enough for any title and any window list, in the 32-bit units of the protocol.
constexpr long PropertyLength = 1L << 16;
// How deep below a window manager's frame the client is looked for.
constexpr int FrameDepth = 3;

// Xlib's error handlers are process-wide, so one search (or connection set-up or close)
// runs at a time, whatever the object.
std::mutex& SearchMutex() {
    static std::mutex mutex;
    return mutex;
}

struct ErrorHandlers {
    std::atomic<Display*> display{nullptr};
    XErrorHandler previous{nullptr};
    XIOErrorHandler previousIo{nullptr};
};

ErrorHandlers& Handlers() {
    static ErrorHandlers handlers;
    return handlers;
}

// A window that vanishes between being listed and being read gives BadWindow: ignored.
int IgnoreErrorsOfSearch(Display* display, XErrorEvent* event) {
    ErrorHandlers& handlers = Handlers();
    if (display == handlers.display.load())
        return 0;
    return handlers.previous ? handlers.previous(display, event) : 0;
}

// Xlib's own handler for a broken connection ends the process; returning lets the
// connection's exit handler mark it lost instead.
int SurviveConnectionLoss(Display* display) {
    ErrorHandlers& handlers = Handlers();
    if (display == handlers.display.load())
        return 0;
    return handlers.previousIo ? handlers.previousIo(display) : 0;
}

// Installs the two handlers for the connection of a search, and puts back the ones there
// were. Runs with the search lock held.
class SearchErrorScope {
public:
    explicit SearchErrorScope(Display* display) {
        ErrorHandlers& handlers = Handlers();
        handlers.display = display;
        handlers.previous = XSetErrorHandler(IgnoreErrorsOfSearch);
        handlers.previousIo = XSetIOErrorHandler(SurviveConnectionLoss);
    }
    ~SearchErrorScope() {
        ErrorHandlers& handlers = Handlers();
        XSetIOErrorHandler(handlers.previousIo);
        XSetErrorHandler(handlers.previous);
        handlers.display = nullptr;
    }
    SearchErrorScope(const SearchErrorScope&) = delete;
    SearchErrorScope& operator=(const SearchErrorScope&) = delete;
};

struct Property {
    Atom type{None};
    int format{0};
    unsigned long count{0};
    XPointer<unsigned char> data;
};

// A window's property, nothing when it has none or is gone.
std::optional<Property> ReadProperty(Display* display, Window window, Atom name, Atom type,
                                     long length = PropertyLength) {
    Property property;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, length, False, type, &property.type,
                           &property.format, &property.count, &after, &data) != Success)
        return std::nullopt;
    property.data.reset(data);
    if (property.type == None)
        return std::nullopt;
    return property;
}

std::vector<Window> WindowsOf(const Property& property) {
    if (property.type != XA_WINDOW || property.format != 32 || !property.data)
        return {};
    const auto* items = reinterpret_cast<const unsigned long*>(property.data.get());
    return {items, items + property.count};
}

std::optional<Window> SingleWindow(Display* display, Window window, Atom name) {
    const auto property = ReadProperty(display, window, name, XA_WINDOW, 1);
    if (!property)
        return std::nullopt;
    const auto windows = WindowsOf(*property);
    if (windows.size() != 1)
        return std::nullopt;
    return windows.front();
}

std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    const XPointer<Window> owned(children);
    return {children, children + count};
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8.push_back(c);
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return utf8;
}

} // namespace

struct WindowSearch::Connection {
    std::unique_ptr<Display, CloseDisplay> display;
    Window root{None};
    Atom clientList{None};
    Atom supportingCheck{None};
    Atom netWmName{None};
    Atom utf8String{None};
    Atom wmState{None};
    bool lost{false};

    // The answer of the last search. The connection is told of every change that could
    // alter an answer (windows made, mapped, unmapped, moved between parents or destroyed,
    // and the properties of the windows looked at); while none has come, the answer stands,
    // so a wait that asks again and again costs no round trip to the server.
    struct Answer {
        std::string windowClass;
        std::string title;
        bool found{false};
    };
    std::optional<Answer> lastAnswer;
    // The windows whose changes the connection asked to be told of.
    std::unordered_set<Window> watched;

    // Asks to be told of the window's property changes and of changes to its children.
    void Watch(Window window) {
        if (watched.size() > MaxWatched)
            watched.clear(); // asking again does no harm
        if (watched.insert(window).second)
            XSelectInput(display.get(), window, PropertyChangeMask | SubstructureNotifyMask);
    }

    // Whether anything has changed since the last search; takes the news off the queue.
    bool ChangedSinceLastSearch() {
        if (XEventsQueued(display.get(), QueuedAfterReading) == 0)
            return false;
        XEvent event;
        while (XPending(display.get()) > 0)
            XNextEvent(display.get(), &event);
        return true;
    }

    // Called by Xlib once the connection is broken, in place of ending the process.
    static void MarkLost(Display*, void* connection) {
        static_cast<Connection*>(connection)->lost = true;
    }

    bool HasProperty(Window window, Atom name) const {
        return ReadProperty(display.get(), window, name, AnyPropertyType, 0).has_value();
    }

    // A window manager is running while its check window names itself.
    bool WindowManagerRuns() const {
        const auto check = SingleWindow(display.get(), root, supportingCheck);
        return check && SingleWindow(display.get(), *check, supportingCheck) == check;
    }

    // The client in a window manager's frame carries WM_STATE; without a window manager
    // the top-level window is the client itself.
    std::optional<Window> ClientBelow(Window window, int depth) {
        Watch(window);
        if (HasProperty(window, wmState))
            return window;
        if (depth == 0)
            return std::nullopt;
        for (const Window child : ChildrenOf(display.get(), window))
            if (auto client = ClientBelow(child, depth - 1))
                return client;
        return std::nullopt;
    }

    // The window manager's list of clients while it runs (a list left by one that has
    // ended is stale), else the clients of the viewable children of the root.
    std::vector<Window> TopLevelClients() {
        if (WindowManagerRuns())
            if (const auto list = ReadProperty(display.get(), root, clientList, XA_WINDOW))
                return WindowsOf(*list);
        std::vector<Window> clients;
        for (const Window child : ChildrenOf(display.get(), root)) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(display.get(), child, &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            clients.push_back(ClientBelow(child, FrameDepth).value_or(child));
        }
        return clients;
    }

    bool ClassMatches(Window window, std::string_view wanted) const {
        XClassHint hint{};
        if (!XGetClassHint(display.get(), window, &hint))
            return false;
        const XPointer<char> name(hint.res_name);
        const XPointer<char> className(hint.res_class);
        return (name && EqualsNoCase(name.get(), wanted)) ||
               (className && EqualsNoCase(className.get(), wanted));
    }

    // The title as UTF-8: _NET_WM_NAME, else WM_NAME in its encoding.
    std::optional<std::string> TitleOf(Window window) const {
        if (const auto net = ReadProperty(display.get(), window, netWmName, utf8String);
            net && net->type == utf8String && net->format == 8)
            return std::string(reinterpret_cast<const char*>(net->data.get()), net->count);
        XTextProperty text{};
        if (!XGetWMName(display.get(), window, &text))
            return std::nullopt;
        const XPointer<unsigned char> owned(text.value);
        if (!text.value || text.format != 8)
            return std::nullopt;
        const std::string bytes(reinterpret_cast<const char*>(text.value), text.nitems);
        if (text.encoding == XA_STRING)
            return Latin1ToUtf8(bytes);
        if (text.encoding == utf8String)
            return bytes;
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(display.get(), &text, &list, &count) < Success || !list)
            return bytes;
        std::string utf8;
        for (int i = 0; i < count; ++i)
            utf8 += list[i];
        XFreeStringList(list);
        return utf8;
    }

    bool Matches(Window window, std::string_view windowClass, std::string_view title) {
        Watch(window);
        if (!windowClass.empty() && !ClassMatches(window, windowClass))
            return false;
        if (title.empty())
            return true;
        const auto actual = TitleOf(window);
        return actual && EqualsNoCase(*actual, title);
    }
};

WindowSearch::WindowSearch(std::string displayName) : m_displayName(std::move(displayName)) {}

WindowSearch::~WindowSearch() {
    if (!m_connection)
        return;
    // Closing syncs with the server; one that has gone away must not end the process.
    const std::lock_guard lock(SearchMutex());
    const SearchErrorScope scope(m_connection->display.get());
    m_connection.reset();
}

WindowSearch::Connection* WindowSearch::Connect() {
    if (m_tried)
        return m_connection && !m_connection->lost ? m_connection.get() : nullptr;
    m_tried = true;
    const char* name = m_displayName.empty() ? std::getenv("DISPLAY") : m_displayName.c_str();
    if (!name || !*name)
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display.reset(XOpenDisplay(name));
    if (!connection->display)
        return nullptr;
    Display* display = connection->display.get();
    XSetIOErrorExitHandler(display, Connection::MarkLost, connection.get());
    connection->root = DefaultRootWindow(display);
    const char* names[] = {"_NET_CLIENT_LIST", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME",
                           "UTF8_STRING", "WM_STATE"};
    Atom atoms[std::size(names)] = {};
    {
        const SearchErrorScope scope(display);
        XInternAtoms(display, const_cast<char**>(names), std::size(names), False, atoms);
    }
    connection->clientList = atoms[0];
    connection->supportingCheck = atoms[1];
    connection->netWmName = atoms[2];
    connection->utf8String = atoms[3];
    connection->wmState = atoms[4];
    // Top-level windows made, mapped, unmapped, destroyed or moved, and the window
    // manager's client list.
    XSelectInput(display, connection->root, SubstructureNotifyMask | PropertyChangeMask);
    m_connection = std::move(connection);
    return m_connection->lost ? nullptr : m_connection.get();
}

bool WindowSearch::Available() {
    const std::lock_guard lock(SearchMutex());
    return Connect() != nullptr;
}

bool WindowSearch::TopLevelWindowExists(std::string_view windowClass, std::string_view title) {
    const std::lock_guard lock(SearchMutex());
    Connection* connection = Connect();
    if (!connection)
        return false;
    const SearchErrorScope scope(connection->display.get());
    const bool changed = connection->ChangedSinceLastSearch();
    if (!changed && connection->lastAnswer && connection->lastAnswer->windowClass == windowClass &&
        connection->lastAnswer->title == title)
        return connection->lastAnswer->found && !connection->lost;
    bool found = false;
    for (const Window window : connection->TopLevelClients()) {
        found = !connection->lost && connection->Matches(window, windowClass, title);
        if (found || connection->lost)
            break;
    }
    // Any error still due (a window that vanished while it was looked at) arrives in the
    // scope.
    XSync(connection->display.get(), False);
    connection->lastAnswer =
        Connection::Answer{std::string(windowClass), std::string(title), found};
    return found && !connection->lost;
}

namespace {

WindowSearch& ProcessWindowSearch() {
    static WindowSearch search;
    return search;
}

} // namespace

bool WindowSearchAvailable() {
    return ProcessWindowSearch().Available();
}

bool TopLevelWindowExists(std::string_view windowClass, std::string_view title) {
    return ProcessWindowSearch().TopLevelWindowExists(windowClass, title);
}

bool SearchSeesStartedPrograms() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (!wayland || !*wayland) && WindowSearchAvailable();
}

} // namespace qv

// A top-level X window for tests of the window search, on the display of $DISPLAY.
// Usage: x11_test_window [options]
//   --instance NAME --class NAME   the two parts of WM_CLASS
//   --title TEXT                   _NET_WM_NAME (UTF-8) and WM_NAME
//   --net-title TEXT               _NET_WM_NAME only
//   --wm-name TEXT                 WM_NAME only, in Latin-1 (the text is given in UTF-8)
//   --framed                       inside a frame window, as a reparenting window manager
//                                  puts it; the client carries WM_STATE
//   --unmapped                     created but never mapped
//   --churn                        also creates, maps and destroys other windows without pause
//   --id-file PATH                 writes the window's id there once it is on the server
//   --close-when PATH              closes when that file appears
//   --close-after MS               closes after that many milliseconds
//   --retitle-when PATH TEXT       gives the window the title TEXT when that file appears
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string instance;
    std::string className;
    std::optional<std::string> netTitle;
    std::optional<std::string> wmName;
    bool framed{false};
    bool unmapped{false};
    bool churn{false};
    std::string idFile;
    std::string closeWhen;
    std::optional<long> closeAfter;
    std::string retitleWhen;
    std::string newTitle;
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--framed")
            options.framed = true;
        else if (option == "--unmapped")
            options.unmapped = true;
        else if (option == "--churn")
            options.churn = true;
        else if (!hasValue)
            return false;
        else if (option == "--instance")
            options.instance = argv[++i];
        else if (option == "--class")
            options.className = argv[++i];
        else if (option == "--title")
            options.netTitle = options.wmName = argv[++i];
        else if (option == "--net-title")
            options.netTitle = argv[++i];
        else if (option == "--wm-name")
            options.wmName = argv[++i];
        else if (option == "--id-file")
            options.idFile = argv[++i];
        else if (option == "--close-when")
            options.closeWhen = argv[++i];
        else if (option == "--retitle-when" && i + 2 < argc) {
            options.retitleWhen = argv[++i];
            options.newTitle = argv[++i];
        } else if (option == "--close-after")
            options.closeAfter = std::stol(argv[++i]);
        else
            return false;
    }
    return true;
}

// UTF-8 to Latin-1; characters beyond Latin-1 become '?'.
std::string Latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else if ((byte & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
            const unsigned code =
                ((byte & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
            out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
        } else {
            out.push_back('?');
        }
    }
    return out;
}

void SetText(Display* display, Window window, Atom property, Atom type, const std::string& text) {
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
}

Window MakeWindow(Display* display, Window parent) {
    return XCreateSimpleWindow(display, parent, 0, 0, 200, 100, 0, 0, 0);
}

void DescribeClient(Display* display, Window window, const Options& options) {
    if (!options.instance.empty() || !options.className.empty()) {
        XClassHint hint{};
        std::string instance = options.instance;
        std::string className = options.className;
        hint.res_name = instance.data();
        hint.res_class = className.data();
        XSetClassHint(display, window, &hint);
    }
    if (options.netTitle)
        SetText(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                XInternAtom(display, "UTF8_STRING", False), *options.netTitle);
    if (options.wmName)
        SetText(display, window, XA_WM_NAME, XA_STRING, Latin1(*options.wmName));
    if (options.framed) {
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        const long state[2] = {NormalState, None};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
    }
}

void WriteIdFile(const std::string& path, Window window) {
    const std::string temporary = path + ".tmp";
    std::ofstream(temporary) << window << "\n";
    std::filesystem::rename(temporary, path);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "%s: unknown or incomplete option\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Window top = MakeWindow(display, root);
    const Window client = options.framed ? MakeWindow(display, top) : top;
    DescribeClient(display, client, options);
    if (!options.unmapped) {
        if (client != top)
            XMapWindow(display, client);
        XMapWindow(display, top);
    }
    XSync(display, False);
    if (!options.idFile.empty())
        WriteIdFile(options.idFile, client);

    const auto start = std::chrono::steady_clock::now();
    std::vector<Window> passing;
    for (;;) {
        if (!options.closeWhen.empty() && std::filesystem::exists(options.closeWhen))
            break;
        if (options.closeAfter && std::chrono::steady_clock::now() - start >
                                      std::chrono::milliseconds(*options.closeAfter))
            break;
        if (!options.retitleWhen.empty() && std::filesystem::exists(options.retitleWhen)) {
            options.netTitle = options.wmName = options.newTitle;
            DescribeClient(display, client, options);
            XSync(display, False);
            options.retitleWhen.clear();
        }
        if (options.churn) {
            // Each round's windows live until the next round, long enough to be listed.
            for (const Window window : passing)
                XDestroyWindow(display, window);
            passing.clear();
            for (int i = 0; i < 20; ++i) {
                passing.push_back(MakeWindow(display, root));
                XMapWindow(display, passing.back());
            }
            XSync(display, False);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    XDestroyWindow(display, top);
    XCloseDisplay(display);
    return 0;
}

// Runs a program and watches its window from outside, on one connection to the X server:
// the window is found by its title, then its pixels are read over and over until they have
// not changed for a second. Prints, in seconds from just before the program's exec, when the
// window was first seen mapped and when it first showed its final pixels, the program's peak
// memory (VmHWM, KiB) at that moment, and the processor time its main thread had used by the
// first paint (seconds, read before each capture: less disturbed by a busy machine than the
// wall time); then ends the program with SIGTERM.
// A capture takes about a millisecond, so the first paint is timed to about that.
//
// Usage: paintwatch TITLE MIN_WIDTH PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double Settle = 1.0;   // seconds without a change that count as settled
constexpr double Timeout = 60.0; // seconds before giving up

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Windows vanish and change under the watch: their errors are expected.
int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

std::string TitleOf(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name)
        title = name;
    if (name)
        XFree(name);
    return title;
}

std::optional<Window> FindWindow(Display* display, const std::string& title, int minWidth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable || attributes.width < minWidth)
            continue;
        if (TitleOf(display, children[i]) == title)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// A hash of the window's size and pixels; nothing when they cannot be read.
std::optional<std::uint64_t> Capture(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](std::uint64_t word) { hash = (hash ^ word) * 1099511628211ull; };
    mix(static_cast<std::uint64_t>(attributes.width) << 32 |
        static_cast<std::uint32_t>(attributes.height));
    const std::size_t bytes =
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height);
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, image->data + i, 8);
        mix(word);
    }
    XDestroyImage(image);
    return hash;
}

// The processor time of a process's main thread so far, in seconds.
double MainThreadSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    unsigned long long ns = 0;
    stat >> ns;
    return static_cast<double>(ns) / 1e9;
}

long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool Ended(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: paintwatch TITLE MIN_WIDTH PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    const int minWidth = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "paintwatch: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's own output would mix with the figures.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (pid < 0)
        return 2;

    std::optional<Window> window;
    while (!window) {
        if (Ended(pid)) {
            std::fprintf(stderr, "paintwatch: %s ended before its window\n", argv[3]);
            return 1;
        }
        if (Since(start) > Timeout) {
            Stop(pid);
            std::fprintf(stderr, "paintwatch: %s: no window\n", argv[3]);
            return 1;
        }
        window = FindWindow(display, title, minWidth);
        if (!window)
            std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    const double shown = Since(start);

    struct Frame {
        double at;
        std::optional<std::uint64_t> hash;
        double cpu;
    };
    std::vector<Frame> frames;
    double lastChange = shown;
    for (;;) {
        const double at = Since(start);
        const double cpu = MainThreadSeconds(pid);
        const std::optional<std::uint64_t> hash = Capture(display, *window);
        if (frames.empty() || frames.back().hash != hash)
            lastChange = at;
        frames.push_back({at, hash, cpu});
        if (hash && at - lastChange > Settle && at - frames.front().at > Settle)
            break;
        if (at > Timeout) {
            Stop(pid);
            std::fprintf(stderr, "paintwatch: %s: the window never settled\n", argv[3]);
            return 1;
        }
    }
    const long peak = PeakKiB(pid);
    const Frame* firstPaint = &frames.back();
    for (const Frame& frame : frames)
        if (frame.hash == frames.back().hash) {
            firstPaint = &frame;
            break;
        }
    Stop(pid);
    XCloseDisplay(display);
    std::printf("%.6f %.6f %ld %.6f\n", shown, firstPaint->at, peak, firstPaint->cpu);
    return 0;
}

#include "platform/system/SystemRestart.h"
#include "platform/system/detail/GLibOwnership.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

namespace qv::sys {

namespace {

using glib::ErrorPtr;
using glib::Text;
using glib::Variant;

constexpr const char* LoginService = "org.freedesktop.login1";
constexpr const char* LoginObject = "/org/freedesktop/login1";
constexpr const char* LoginManager = "org.freedesktop.login1.Manager";

// The errno number that names why a connection failed. GIO reports socket failures by its
// own codes (and 0 for a general failure), so the usual ones are turned back into the
// errno numbers they came from.
uint32_t ErrnoOf(const GError* error) {
    if (error && error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_NOT_FOUND:
            return ENOENT;
        case G_IO_ERROR_CONNECTION_REFUSED:
            return ECONNREFUSED;
        case G_IO_ERROR_PERMISSION_DENIED:
            return EACCES;
        case G_IO_ERROR_INVALID_ARGUMENT:
            return EINVAL;
        case G_IO_ERROR_NOT_DIRECTORY:
            return ENOTDIR;
        case G_IO_ERROR_TIMED_OUT:
            return ETIMEDOUT;
        case G_IO_ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        default:
            break;
        }
    }
    if (error && error->domain == G_DBUS_ERROR && error->code == G_DBUS_ERROR_ACCESS_DENIED)
        return EACCES;
    return EIO;
}

// The error of a failed connection or call: the errno number that names why, and GLib's
// message.
Error ErrorOf(const GError* error) {
    return Error(static_cast<int>(ErrnoOf(error)), glib::MessageOf(error, "no reason given"));
}

// How much longer than a call's own timeout its wait may last: GDBus ends the call at its
// timeout, and this covers the reply on its way.
constexpr std::chrono::milliseconds CallGrace{std::chrono::seconds(1)};
// How long a cancelled or closing operation may take to finish.
constexpr std::chrono::milliseconds FinishBound{std::chrono::seconds(2)};
// How often the wait looks at the bus without a `pass` that sleeps.
constexpr int LookIntervalMs = 50;

// One exchange with the system bus over a connection of its own, every operation
// asynchronous on a main context of this exchange alone, which only this object runs: a
// bus that accepts the connection and then never answers costs a bounded wait, during
// which `wait.pass` keeps the menu alive. The connection (made to the address of the
// moment; GDBus's shared system bus connection of g_bus_get would be kept for the life of
// the process) is closed, and the context emptied, when the object goes.
class BusExchange {
public:
    explicit BusExchange(const BusWait& wait) : m_wait(wait), m_context(g_main_context_new()) {}
    ~BusExchange();
    BusExchange(const BusExchange&) = delete;
    BusExchange& operator=(const BusExchange&) = delete;

    Result<void> Connect();
    // A method of logind's manager: the reply, or the error when the call failed or timed
    // out.
    Result<Variant> CallManager(const char* method, GVariant* arguments,
                                const GVariantType* replyType, GDBusCallFlags flags, int timeoutMs);

private:
    // Starts an operation whose callback comes on this exchange's context.
    template <typename Start> void Begin(Start start) {
        m_result.reset();
        m_cancellable.reset(g_cancellable_new());
        g_main_context_push_thread_default(m_context);
        start(m_cancellable.get(), &BusExchange::Finished, this);
        g_main_context_pop_thread_default(m_context);
    }
    // Waits for the operation begun last: its result, or the error when it did not finish
    // within `bound` (it is cancelled) or the wait was stopped.
    Result<void> Await(std::chrono::milliseconds bound);
    // Runs what is due on the context, without waiting.
    void RunDue() {
        while (g_main_context_iteration(m_context, FALSE)) {
        }
    }
    static void Finished(GObject*, GAsyncResult* result, gpointer self) {
        static_cast<BusExchange*>(self)->m_result.reset(G_ASYNC_RESULT(g_object_ref(result)));
    }

    const BusWait& m_wait;
    GMainContext* m_context;
    glib::Object<GCancellable> m_cancellable;
    glib::Object<GAsyncResult> m_result;
    glib::Object<GDBusConnection> m_connection;
    // An operation that never finished, even cancelled: its callback may still come on the
    // context, so the context (and this object's memory it was given) is kept.
    bool m_abandoned{false};
};

BusExchange::~BusExchange() {
    if (m_connection && !m_abandoned) {
        // Closed before its last reference goes, so nothing of it outlives the exchange.
        GDBusConnection* connection = m_connection.get();
        Begin([&](GCancellable*, GAsyncReadyCallback done, gpointer self) {
            g_dbus_connection_close(connection, nullptr, done, self);
        });
        (void)Await(FinishBound);
    }
    m_result.reset();
    m_cancellable.reset();
    if (m_abandoned) {
        // Left as it is: an operation still holds it and will never be run.
        (void)m_connection.release();
        return;
    }
    m_connection.reset();
    RunDue();
    g_main_context_unref(m_context);
}

Result<void> BusExchange::Await(std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    bool cancelled = false;
    Clock::time_point cancelDeadline{};
    bool stopped = false;
    for (;;) {
        RunDue();
        if (m_result)
            break;
        const Clock::time_point now = Clock::now();
        if (!cancelled && (now >= deadline || (m_wait.stop && m_wait.stop()))) {
            // GIO then finishes the operation with its own error, at once.
            stopped = now < deadline;
            g_cancellable_cancel(m_cancellable.get());
            cancelled = true;
            cancelDeadline = now + FinishBound;
            continue;
        }
        if (cancelled && now >= cancelDeadline) {
            m_abandoned = true;
            break;
        }
        if (m_wait.pass) {
            m_wait.pass();
        } else {
            // Sleeps until the context has something to run or the next look is due.
            GSource* wake = g_timeout_source_new(LookIntervalMs);
            g_source_set_callback(
                wake, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(wake, m_context);
            g_main_context_iteration(m_context, TRUE);
            g_source_destroy(wake);
            g_source_unref(wake);
        }
    }
    if (cancelled && stopped)
        return Error(ECANCELED, "the wait for the system bus was ended");
    if (cancelled)
        return Error(ETIMEDOUT, "the system bus did not answer within " +
                                    std::to_string(bound.count()) + " ms");
    return {};
}

Result<void> BusExchange::Connect() {
    GError* raw = nullptr;
    const Text address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw));
    ErrorPtr error(raw);
    if (!address)
        return ErrorOf(error.get());
    Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer self) {
        g_dbus_connection_new_for_address(
            address.get(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, cancellable, done, self);
    });
    if (const Result<void> waited = Await(m_wait.connectBound); !waited)
        return waited.Failure();
    raw = nullptr;
    m_connection.reset(g_dbus_connection_new_for_address_finish(m_result.get(), &raw));
    error.reset(raw);
    if (!m_connection)
        return ErrorOf(error.get());
    return {};
}

Result<Variant> BusExchange::CallManager(const char* method, GVariant* arguments,
                                         const GVariantType* replyType, GDBusCallFlags flags,
                                         int timeoutMs) {
    GDBusConnection* connection = m_connection.get();
    Begin([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer self) {
        g_dbus_connection_call(connection, LoginService, LoginObject, LoginManager, method,
                               arguments, replyType, flags, timeoutMs, cancellable, done, self);
    });
    if (const Result<void> waited = Await(std::chrono::milliseconds(timeoutMs) + CallGrace);
        !waited)
        return waited.Failure();
    GError* raw = nullptr;
    Variant reply(g_dbus_connection_call_finish(connection, m_result.get(), &raw));
    const ErrorPtr error(raw);
    if (!reply)
        return ErrorOf(error.get());
    return reply;
}

int TimeoutMs(std::chrono::milliseconds timeout) {
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(
        1, std::min<std::chrono::milliseconds::rep>(timeout.count(), G_MAXINT / 2)));
}

} // namespace

bool IsWindowsNT() {
    return IsWindowsNT(PlatformVersionWord(GetOsVersion()));
}

Result<RebootPermission> EnableShutdownPrivilege(const BusWait& wait) {
    BusExchange bus(wait);
    if (const Result<void> connected = bus.Connect(); !connected)
        return connected.Failure();
    RebootPermission permission;
    // CanReboot never prompts.
    const Result<Variant> reply =
        bus.CallManager("CanReboot", nullptr, G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                        TimeoutMs(wait.callBound));
    if (reply) {
        const gchar* answer = nullptr;
        g_variant_get(reply.Value().get(), "(&s)", &answer);
        permission.canReboot = answer;
    } else {
        permission.noAnswer = reply.Failure().Description();
    }
    return permission;
}

Result<void> RequestReboot(std::chrono::milliseconds timeout, const BusWait& wait) {
    BusExchange bus(wait);
    if (const Result<void> connected = bus.Connect(); !connected)
        return connected.Failure();
    const Result<Variant> reply =
        bus.CallManager("Reboot", g_variant_new("(b)", TRUE), G_VARIANT_TYPE_UNIT,
                        G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, TimeoutMs(timeout));
    if (!reply)
        return reply.Failure();
    return {};
}

} // namespace qv::sys

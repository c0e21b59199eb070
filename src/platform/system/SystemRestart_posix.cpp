#include "platform/system/SystemRestart.h"

#include <algorithm>
#include <cerrno>
#include <gio/gio.h>
#include <memory>

namespace qv::sys {

namespace {

constexpr const char* kLoginService = "org.freedesktop.login1";
constexpr const char* kLoginObject = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantDeleter>;

// A connection is closed (its messages flushed, its socket shut) before its last reference
// goes, so nothing of it outlives the call that opened it.
struct ConnectionDeleter {
    void operator()(GDBusConnection* connection) const {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
};
using ConnectionPtr = std::unique_ptr<GDBusConnection, ConnectionDeleter>;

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

// A fresh connection to the system bus, as its address reads now. GDBus would keep the
// shared system bus connection of g_bus_get for the life of the process; a connection of
// our own sees the address of the moment and ends with the call.
ConnectionPtr ConnectToSystemBus(uint32_t& errorNumber) {
    GError* raw = nullptr;
    const GText address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw));
    ErrorPtr error(raw);
    if (!address) {
        errorNumber = ErrnoOf(error.get());
        return nullptr;
    }
    raw = nullptr;
    ConnectionPtr connection(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw));
    error.reset(raw);
    if (!connection)
        errorNumber = ErrnoOf(error.get());
    return connection;
}

// A method of logind's manager; the reply, or none when the call failed or timed out.
VariantPtr CallManager(GDBusConnection* connection, const char* method, GVariant* arguments,
                       const GVariantType* replyType, GDBusCallFlags flags, int timeoutMs) {
    GError* raw = nullptr;
    VariantPtr reply(g_dbus_connection_call_sync(connection, kLoginService, kLoginObject,
                                                 kLoginManager, method, arguments, replyType, flags,
                                                 timeoutMs, nullptr, &raw));
    ErrorPtr error(raw); // why it failed is not reported: callers tell only whether it answered
    return reply;
}

} // namespace

bool IsWindowsNT() {
    return IsWindowsNT(PlatformVersionWord(GetOsVersion()));
}

PrivilegeResult EnableShutdownPrivilege() {
    PrivilegeResult result;
    const ConnectionPtr connection = ConnectToSystemBus(result.error);
    if (!connection)
        return result;
    result.tokenOpened = true;
    // CanReboot never prompts; GDBus's default timeout applies.
    const VariantPtr reply = CallManager(connection.get(), "CanReboot", nullptr,
                                         G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1);
    if (reply) {
        const gchar* answer = nullptr;
        g_variant_get(reply.get(), "(&s)", &answer);
        result.canReboot = answer;
    }
    return result;
}

bool RequestReboot(std::chrono::milliseconds timeout) {
    uint32_t ignored = 0;
    const ConnectionPtr connection = ConnectToSystemBus(ignored);
    if (!connection)
        return false;
    const auto timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
        1, std::min<std::chrono::milliseconds::rep>(timeout.count(), G_MAXINT)));
    const VariantPtr reply =
        CallManager(connection.get(), "Reboot", g_variant_new("(b)", TRUE), G_VARIANT_TYPE_UNIT,
                    G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, timeoutMs);
    return reply != nullptr;
}

} // namespace qv::sys

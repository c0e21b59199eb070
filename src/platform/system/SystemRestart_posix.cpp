#include "platform/system/SystemRestart.h"
#include "platform/system/detail/GLibOwnership.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace qv::sys {

namespace {

using glib::ErrorPtr;
using glib::Text;
using glib::Variant;

constexpr const char* LoginService = "org.freedesktop.login1";
constexpr const char* LoginObject = "/org/freedesktop/login1";
constexpr const char* LoginManager = "org.freedesktop.login1.Manager";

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

// The error of a failed connection or call: the errno number that names why, and GLib's
// message.
Error ErrorOf(const GError* error) {
    return Error(static_cast<int>(ErrnoOf(error)), glib::MessageOf(error, "no reason given"));
}

// A fresh connection to the system bus, as its address reads now. GDBus would keep the
// shared system bus connection of g_bus_get for the life of the process; a connection of
// our own sees the address of the moment and ends with the call.
Result<ConnectionPtr> ConnectToSystemBus() {
    GError* raw = nullptr;
    const Text address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw));
    ErrorPtr error(raw);
    if (!address)
        return ErrorOf(error.get());
    raw = nullptr;
    ConnectionPtr connection(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw));
    error.reset(raw);
    if (!connection)
        return ErrorOf(error.get());
    return connection;
}

// A method of logind's manager: the reply, or the error when the call failed or timed out.
Result<Variant> CallManager(GDBusConnection* connection, const char* method, GVariant* arguments,
                            const GVariantType* replyType, GDBusCallFlags flags, int timeoutMs) {
    GError* raw = nullptr;
    Variant reply(g_dbus_connection_call_sync(connection, LoginService, LoginObject, LoginManager,
                                              method, arguments, replyType, flags, timeoutMs,
                                              nullptr, &raw));
    const ErrorPtr error(raw);
    if (!reply)
        return ErrorOf(error.get());
    return reply;
}

} // namespace

bool IsWindowsNT() {
    return IsWindowsNT(PlatformVersionWord(GetOsVersion()));
}

Result<RebootPermission> EnableShutdownPrivilege() {
    const Result<ConnectionPtr> connection = ConnectToSystemBus();
    if (!connection)
        return connection.Failure();
    RebootPermission permission;
    // CanReboot never prompts; GDBus's default timeout applies.
    const Result<Variant> reply = CallManager(connection.Value().get(), "CanReboot", nullptr,
                                              G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1);
    if (reply) {
        const gchar* answer = nullptr;
        g_variant_get(reply.Value().get(), "(&s)", &answer);
        permission.canReboot = answer;
    } else {
        permission.noAnswer = reply.Failure().Description();
    }
    return permission;
}

Result<void> RequestReboot(std::chrono::milliseconds timeout) {
    const Result<ConnectionPtr> connection = ConnectToSystemBus();
    if (!connection)
        return connection.Failure();
    const auto timeoutMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(
        1, std::min<std::chrono::milliseconds::rep>(timeout.count(), G_MAXINT)));
    const Result<Variant> reply = CallManager(
        connection.Value().get(), "Reboot", g_variant_new("(b)", TRUE), G_VARIANT_TYPE_UNIT,
        G_DBUS_CALL_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION, timeoutMs);
    if (!reply)
        return reply.Failure();
    return {};
}

} // namespace qv::sys

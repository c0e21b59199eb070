// A stand-in for logind's manager on a test's private bus: owns org.freedesktop.login1 and
// answers CanReboot and Reboot at /org/freedesktop/login1, restarting nothing. Each call is
// appended to the record file before it is answered, so a caller that has its answer finds
// the call written down.
//
//   login1_stand_in --bus ADDRESS --record FILE [--ready-fd N] [--can-reboot TEXT]
//                   [--refuse DBUS-ERROR-NAME] [--no-reply] [--silent] [--unregistered]
//
// --ready-fd: "ready" and a line end are written there once the name is owned (with
//             --unregistered: once connected), and the descriptor is closed.
// --can-reboot: CanReboot's answer (default "yes").
// --refuse: Reboot fails with that D-Bus error.
// --no-reply: Reboot is never answered.
// --silent: no call is ever answered, CanReboot included (a service that hangs).
// --unregistered: stays on the bus without the name or the object.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gio/gio.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Introspection = R"(<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="CanReboot"><arg name="result" type="s" direction="out"/></method>
    <method name="Reboot"><arg name="interactive" type="b" direction="in"/></method>
  </interface>
</node>)";

struct Options {
    std::string bus;
    std::string record;
    int readyFd{-1};
    std::string canReboot{"yes"};
    std::string refusal;
    bool noReply{false};
    bool silent{false};
    bool unregistered{false};
};

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct NodeInfoDeleter {
    void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};
struct MainLoopDeleter {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};
struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

struct Service {
    Options options;
    // Invocations left unanswered (--no-reply, --silent), kept so that the caller gets no
    // error.
    std::vector<std::unique_ptr<GDBusMethodInvocation, ObjectDeleter>> pending;

    void record(const std::string& line) const {
        std::ofstream out(options.record, std::ios::app);
        out << line << '\n';
    }
};

void HandleMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto& service = *static_cast<Service*>(data);
    if (std::strcmp(method, "CanReboot") == 0) {
        service.record("CanReboot");
        if (service.options.silent) {
            service.pending.emplace_back(
                static_cast<GDBusMethodInvocation*>(g_object_ref(invocation)));
            return;
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(s)", service.options.canReboot.c_str()));
        return;
    }
    gboolean interactive = FALSE;
    g_variant_get(parameters, "(b)", &interactive);
    const bool mayPrompt =
        (g_dbus_message_get_flags(g_dbus_method_invocation_get_message(invocation)) &
         G_DBUS_MESSAGE_FLAGS_ALLOW_INTERACTIVE_AUTHORIZATION) != 0;
    service.record(std::string("Reboot(") + (interactive ? "true" : "false") + ")" +
                   (mayPrompt ? " interactive-authorization" : ""));
    if (service.options.noReply || service.options.silent) {
        service.pending.emplace_back(static_cast<GDBusMethodInvocation*>(g_object_ref(invocation)));
        return;
    }
    if (!service.options.refusal.empty()) {
        g_dbus_method_invocation_return_dbus_error(invocation, service.options.refusal.c_str(),
                                                   "The stand-in refuses to restart.");
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const bool hasValue = i + 1 < argc;
        if (name == "--bus" && hasValue)
            options.bus = argv[++i];
        else if (name == "--record" && hasValue)
            options.record = argv[++i];
        else if (name == "--ready-fd" && hasValue)
            options.readyFd = std::atoi(argv[++i]);
        else if (name == "--can-reboot" && hasValue)
            options.canReboot = argv[++i];
        else if (name == "--refuse" && hasValue)
            options.refusal = argv[++i];
        else if (name == "--no-reply")
            options.noReply = true;
        else if (name == "--silent")
            options.silent = true;
        else if (name == "--unregistered")
            options.unregistered = true;
        else
            return false;
    }
    return !options.bus.empty() && !options.record.empty();
}

// Takes the well-known name at once or not at all.
bool OwnName(GDBusConnection* connection) {
    GError* error = nullptr;
    std::unique_ptr<GVariant, VariantDeleter> reply(g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.login1", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
    if (!reply) {
        std::fprintf(stderr, "login1_stand_in: RequestName: %s\n", error->message);
        g_error_free(error);
        return false;
    }
    guint32 answer = 0;
    g_variant_get(reply.get(), "(u)", &answer);
    return answer == 1; // the primary owner
}

void TellReady(int fd) {
    if (fd < 0)
        return;
    const char line[] = "ready\n";
    if (write(fd, line, sizeof line - 1) < 0)
        std::perror("login1_stand_in: ready");
    close(fd);
}

} // namespace

int main(int argc, char** argv) {
    Service service;
    if (!ParseOptions(argc, argv, service.options)) {
        std::fprintf(stderr, "usage: login1_stand_in --bus ADDRESS --record FILE [--ready-fd N] "
                             "[--can-reboot TEXT] [--refuse ERROR] [--no-reply] "
                             "[--silent] [--unregistered]\n");
        return 2;
    }
    GError* error = nullptr;
    std::unique_ptr<GDBusConnection, ObjectDeleter> connection(
        g_dbus_connection_new_for_address_sync(
            service.options.bus.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error));
    if (!connection) {
        std::fprintf(stderr, "login1_stand_in: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    std::unique_ptr<GDBusNodeInfo, NodeInfoDeleter> node(
        g_dbus_node_info_new_for_xml(Introspection, nullptr));
    if (!service.options.unregistered) {
        const GDBusInterfaceVTable vtable{HandleMethod, nullptr, nullptr, {}};
        if (g_dbus_connection_register_object(connection.get(), "/org/freedesktop/login1",
                                              node->interfaces[0], &vtable, &service, nullptr,
                                              &error) == 0) {
            std::fprintf(stderr, "login1_stand_in: %s\n", error->message);
            g_error_free(error);
            return 1;
        }
        if (!OwnName(connection.get()))
            return 1;
    }
    TellReady(service.options.readyFd);
    // Runs until the test ends it (SIGTERM), or until the bus goes away.
    std::unique_ptr<GMainLoop, MainLoopDeleter> loop(g_main_loop_new(nullptr, FALSE));
    g_signal_connect_swapped(connection.get(), "closed", G_CALLBACK(g_main_loop_quit), loop.get());
    g_main_loop_run(loop.get());
    return 0;
}

#pragma once

#include <gio/gio.h>
#include <memory>
#include <string>

// Owning pointers for the GLib and GIO objects of the Linux services (the restart over
// D-Bus in system/, the desktop's programs in desktop/): each frees its object the way
// GLib wants it freed. For *_posix.cpp files only; it sits in the lowest library that
// links GIO.
namespace qv::glib {

struct FreeText {
    void operator()(gchar* text) const { g_free(text); }
};
// A text that GLib allocated.
using Text = std::unique_ptr<gchar, FreeText>;

struct UnrefObject {
    void operator()(gpointer object) const { g_object_unref(object); }
};
// A reference to a GObject (GAppInfo, GFile, GDBusConnection...).
template <class T> using Object = std::unique_ptr<T, UnrefObject>;

struct FreeError {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, FreeError>;

struct UnrefVariant {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, UnrefVariant>;

// The message of a GError, or `otherwise` when there is none.
inline std::string MessageOf(const GError* error, const char* otherwise) {
    return error && error->message ? std::string(error->message) : std::string(otherwise);
}

} // namespace qv::glib

#pragma once

#include <glib-object.h>

#include <memory>

namespace tallio::host {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// An owned reference to a GObject, released with g_object_unref.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};

// Text allocated by GLib, released with g_free.
using GCharPtr = std::unique_ptr<gchar, GFree>;

}  // namespace tallio::host

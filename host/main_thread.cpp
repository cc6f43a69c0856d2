#include "host/main_thread.hpp"

#include <glib.h>

#include <utility>

namespace tallio::host {

namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void free_task(gpointer data) { delete static_cast<Task*>(data); }

}  // namespace

void post_to_main_thread(Task task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, new Task(std::move(task)), free_task);
}

}  // namespace tallio::host

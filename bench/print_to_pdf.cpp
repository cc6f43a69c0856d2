// WebKit's own print-to-PDF of a page, timed: the floor the page's PDF export is measured against.
//
//   print-to-pdf URL OUTPUT_PREFIX RUNS
//
// Loads URL in a web view, waits until the page sets `window.benchReady`, then prints it RUNS
// times without a dialog through GTK's print-to-file backend, on the sheet the program's print
// dialog offers (A4 portrait, 10 mm margins), into OUTPUT_PREFIX-<run>.pdf. Prints one JSON line per run:
// {"ms": time from the print call to WebKit's "finished", "bytes": size of the file}.
// Needs a display (Xvfb) like any GTK program.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/print_page_setup.hpp"

namespace {

struct Bench {
    WebKitWebView* view = nullptr;
    std::string prefix;
    int runs = 0;
    int run = 0;
    std::chrono::steady_clock::time_point started;
    int exit_code = 0;
};

void fail(Bench& bench, const std::string& message) {
    std::fprintf(stderr, "print-to-pdf: %s\n", message.c_str());
    bench.exit_code = 1;
    gtk_main_quit();
}

std::string output_path(const Bench& bench) {
    return bench.prefix + "-" + std::to_string(bench.run) + ".pdf";
}

void print_next(Bench& bench);

void on_finished(WebKitPrintOperation* operation, gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    const auto elapsed = std::chrono::steady_clock::now() - bench.started;
    g_object_unref(operation);
    if (bench.exit_code != 0) return;
    std::error_code error;
    const auto bytes = std::filesystem::file_size(output_path(bench), error);
    if (error) return fail(bench, output_path(bench) + ": " + error.message());
    std::printf("{\"ms\": %.1f, \"bytes\": %ju}\n",
                std::chrono::duration<double, std::milli>(elapsed).count(),
                static_cast<std::uintmax_t>(bytes));
    std::fflush(stdout);
    if (++bench.run < bench.runs)
        print_next(bench);
    else
        gtk_main_quit();
}

void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
    fail(*static_cast<Bench*>(data), std::string("print failed: ") + error->message);
}

void print_next(Bench& bench) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The file backend's printer (under the C locale main() keeps).
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(std::filesystem::absolute(output_path(bench)).c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);

    GtkPageSetup* page = tallio::host::a4_page_setup();

    WebKitPrintOperation* operation = webkit_print_operation_new(bench.view);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, page);
    g_object_unref(settings);
    g_object_unref(page);
    g_signal_connect(operation, "failed", G_CALLBACK(on_failed), &bench);
    g_signal_connect(operation, "finished", G_CALLBACK(on_finished), &bench);
    bench.started = std::chrono::steady_clock::now();
    webkit_print_operation_print(operation);
}

gboolean poll_ready(gpointer data);

void on_ready_answer(GObject* view, GAsyncResult* result, gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    if (value == nullptr) {
        fail(bench, std::string("page: ") + error->message);
        g_error_free(error);
        return;
    }
    const bool ready = jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
    if (!ready && jsc_value_is_string(value)) {
        gchar* text = jsc_value_to_string(value);
        fail(bench, std::string("page: ") + text);
        g_free(text);
    } else if (ready) {
        print_next(bench);
    } else {
        g_timeout_add(50, poll_ready, &bench);
    }
    g_object_unref(value);
}

gboolean poll_ready(gpointer data) {
    auto& bench = *static_cast<Bench*>(data);
    static constexpr char kScript[] = "window.benchReady === true ? true : (window.benchError ?? false)";
    webkit_web_view_evaluate_javascript(bench.view, kScript, -1, nullptr, nullptr, nullptr, on_ready_answer,
                                        &bench);
    return G_SOURCE_REMOVE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_FINISHED) poll_ready(data);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    fail(*static_cast<Bench*>(data), std::string(uri) + ": " + error->message);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || std::atoi(argv[3]) < 1) {
        std::fprintf(stderr, "usage: print-to-pdf URL OUTPUT_PREFIX RUNS\n");
        return 2;
    }
    // The C locale keeps the file printer's name untranslated.
    gtk_disable_setlocale();
    gtk_init(&argc, &argv);
    Bench bench;
    bench.prefix = argv[2];
    bench.runs = std::atoi(argv[3]);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1200, 1000);
    bench.view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(bench.view));
    g_signal_connect(bench.view, "load-changed", G_CALLBACK(on_load_changed), &bench);
    g_signal_connect(bench.view, "load-failed", G_CALLBACK(on_load_failed), &bench);
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(bench.view, argv[1]);
    gtk_main();
    gtk_widget_destroy(window);
    return bench.exit_code;
}

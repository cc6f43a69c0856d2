#include "host/print_page_setup.hpp"

namespace tallio::host {

namespace {

constexpr double kMarginMm = 10;

}  // namespace

GtkPageSetup* a4_page_setup() {
    GtkPageSetup* page = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(page, a4);
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(page, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(page, kMarginMm, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(page, kMarginMm, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(page, kMarginMm, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(page, kMarginMm, GTK_UNIT_MM);
    return page;
}

}  // namespace tallio::host

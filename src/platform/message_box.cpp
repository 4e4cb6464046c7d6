// The message box on GTK 3. Alone in its file so that tests can replace it at link time.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/toolkit.h"

namespace {
constexpr int kBoxSpacing = 12; // pixels between the icon, the text and the border
// How often an open box looks for a stop signal.
constexpr unsigned kStopPollMilliseconds = 50;

// A stop signal closes the box as if it had been answered; the caller then stops.
gboolean closeOnStopSignal(gpointer box) {
    if (!platformStopSignal()) return G_SOURCE_CONTINUE;
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}
} // namespace

void platformMessageBox(const char* caption, const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s: %s\n", icon == MessageIcon::Error ? "error" : "warning", text);
    std::fflush(stderr);
    if (!platformInitToolkit()) return;

    GtkWidget* box =
        gtk_dialog_new_with_buttons(caption, nullptr, GTK_DIALOG_MODAL, "OK", GTK_RESPONSE_OK, nullptr);
    GtkWindow* window = GTK_WINDOW(box);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    // Keeps the box visible above a full-screen show window.
    gtk_window_set_keep_above(window, TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kBoxSpacing);
    gtk_container_set_border_width(GTK_CONTAINER(row), kBoxSpacing);
    const char* iconName = icon == MessageIcon::Error ? "dialog-error" : "dialog-warning";
    gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG), FALSE,
                       FALSE, 0);
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(box))), row, TRUE, TRUE, 0);
    gtk_widget_show_all(row);

    gtk_window_present(window);
    const guint poll = g_timeout_add(kStopPollMilliseconds, closeOnStopSignal, box);
    const gint response = gtk_dialog_run(GTK_DIALOG(box));
    if (!platformStopSignal()) g_source_remove(poll);
    // A box destroyed from outside has already gone.
    if (response != GTK_RESPONSE_NONE) gtk_widget_destroy(box);
    while (gtk_events_pending())
        gtk_main_iteration();
}

// The message box on GTK 3. Alone in its file so that tests can replace it at link time.
#include <gtk/gtk.h>

#include <cstdio>

#include "platform/platform.h"
#include "shell/app.h"

void platformMessageBox(const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s: %s\n", icon == MessageIcon::Error ? "error" : "warning", text);
    std::fflush(stderr);
    if (!gtk_init_check(nullptr, nullptr)) return;

    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL,
                                            icon == MessageIcon::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_WARNING,
                                            GTK_BUTTONS_OK, "%s", text);
    gtk_window_set_title(GTK_WINDOW(box), kWindowTitle);
    // Keeps the box visible above a full-screen demo window.
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    while (gtk_events_pending()) gtk_main_iteration();
}

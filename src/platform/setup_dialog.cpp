// The setup dialog on GTK 3: logo, mode and shape lists, three options, Exit and Run.
#include "platform/setup_dialog.h"

#include <gtk/gtk.h>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/toolkit.h"

namespace {
// Spacing in pixels, about two dialog units of the reference layout.
constexpr int kSpacing = 3;
constexpr int kModeListWidth = 261;
constexpr int kListHeight = 62;
constexpr int kShapeListWidth = 52;

enum ListColumn { kColumnText, kColumnItemData, kColumnCount };

struct SetupDialog {
    GtkWidget* window;
    GtkWidget* modeList;
    GtkWidget* shapeList;
    GtkWidget* fullscreenBox;
    GtkWidget* loopBox;
    GtkWidget* antiAliasBox;
    GtkWidget* exitButton;
    SetupDialogAnswer* answer;
    bool running;   // gtk_main is running for the dialog
    bool destroyed; // the window was destroyed from outside
};

SetupDialog dialog;

void finishDialog(bool run) {
    if (!dialog.running) return;
    dialog.running = false;
    dialog.answer->run = run;
    gtk_main_quit();
}

// How often the open dialog looks for a stop signal.
constexpr unsigned kStopPollMilliseconds = 50;

// Ctrl-C or SIGTERM closes the dialog as Exit does; the caller then stops.
gboolean exitOnStopSignal(gpointer) {
    if (!platformStopSignal()) return G_SOURCE_CONTINUE;
    finishDialog(false);
    return G_SOURCE_REMOVE;
}

// A window destroyed from outside (not closed) gives no delete event: without this the main
// loop would wait for a window that no longer exists.
void onDestroy(GtkWidget*, gpointer) {
    dialog.destroyed = true;
    finishDialog(false);
}

// A single-column list of text lines, each with an integer item data, first line selected.
GtkWidget* makeList(GtkListStore* store) {
    GtkWidget* list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(list), FALSE);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(list), -1, nullptr,
                                                gtk_cell_renderer_text_new(), "text", kColumnText, nullptr);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(list));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_BROWSE);
    GtkTreeIter first;
    if (gtk_tree_model_get_iter_first(GTK_TREE_MODEL(store), &first))
        gtk_tree_selection_select_iter(selection, &first);
    return list;
}

void appendLine(GtkListStore* store, const char* text, int32_t itemData) {
    GtkTreeIter line;
    gtk_list_store_append(store, &line);
    gtk_list_store_set(store, &line, kColumnText, text, kColumnItemData, itemData, -1);
}

// A sunken frame around the list, with a vertical scroll bar when asked for.
GtkWidget* framed(GtkWidget* list, GtkPolicyType verticalPolicy, int width) {
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC, verticalPolicy);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scrolled, width, kListHeight);
    gtk_container_add(GTK_CONTAINER(scrolled), list);
    return scrolled;
}

GtkWidget* makeModeList(const SetupDialogContent& content) {
    GtkListStore* store = gtk_list_store_new(kColumnCount, G_TYPE_STRING, G_TYPE_INT);
    for (int32_t i = 0; i < content.modeCount; ++i)
        appendLine(store, content.modeTexts[i], content.modeItems[i]);
    return makeList(store);
}

GtkWidget* makeShapeList(const SetupDialogContent& content) {
    GtkListStore* store = gtk_list_store_new(kColumnCount, G_TYPE_STRING, G_TYPE_INT);
    for (int32_t i = 0; i < content.shapeCount; ++i)
        appendLine(store, content.shapeTexts[i], i);
    return makeList(store);
}

GtkWidget* makeLogo(const SetupDialogContent& content) {
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(content.logoPixels, GDK_COLORSPACE_RGB, FALSE, 8, content.logoWidth,
                                 content.logoHeight, content.logoRowBytes, nullptr, nullptr);
    if (!pixbuf) {
        fatalError("Error 1299");
        return gtk_image_new();
    }
    GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    gtk_widget_set_halign(image, GTK_ALIGN_START);
    return image;
}

bool selectedItemData(GtkWidget* list, int32_t* itemData) {
    GtkTreeModel* model = nullptr;
    GtkTreeIter line;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(list)), &model, &line))
        return false;
    gint value = 0;
    gtk_tree_model_get(model, &line, kColumnItemData, &value, -1);
    *itemData = value;
    return true;
}

bool isChecked(GtkWidget* box) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box));
}

void pressRun() {
    SetupDialogAnswer& answer = *dialog.answer;
    answer.fullscreen = isChecked(dialog.fullscreenBox);
    answer.loopMusic = isChecked(dialog.loopBox);
    answer.antiAlias = isChecked(dialog.antiAliasBox);
    answer.modeSelected = selectedItemData(dialog.modeList, &answer.modeItem);
    answer.shapeSelected = selectedItemData(dialog.shapeList, &answer.shapeItem);
    finishDialog(true);
}

void onRunClicked(GtkButton*, gpointer) {
    pressRun();
}
void onExitClicked(GtkButton*, gpointer) {
    finishDialog(false);
}

// A window manager may still offer to close the dialog: that leaves it as Exit does.
gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer) {
    finishDialog(false);
    return TRUE;
}

// Seen before the focused control: Enter is Run (or Exit while Exit has the focus), Esc does
// nothing.
gboolean onKeyPress(GtkWidget* window, GdkEventKey* event, gpointer) {
    switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
        if (gtk_window_get_focus(GTK_WINDOW(window)) == dialog.exitButton)
            finishDialog(false);
        else
            pressRun();
        return TRUE;
    case GDK_KEY_Escape:
        return TRUE;
    default:
        return FALSE;
    }
}

void buildDialog(const SetupDialogContent& content) {
    dialog.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(dialog.window);
    gtk_window_set_title(window, content.caption);
    gtk_window_set_resizable(window, FALSE);
    gtk_window_set_deletable(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_container_set_border_width(GTK_CONTAINER(window), kSpacing);

    GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, kSpacing);
    gtk_container_add(GTK_CONTAINER(window), rows);
    gtk_box_pack_start(GTK_BOX(rows), makeLogo(content), FALSE, FALSE, 0);

    dialog.modeList = makeModeList(content);
    dialog.shapeList = makeShapeList(content);
    GtkWidget* lists = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
    gtk_box_pack_start(GTK_BOX(lists), framed(dialog.modeList, GTK_POLICY_ALWAYS, kModeListWidth), TRUE, TRUE,
                       0);
    gtk_box_pack_start(GTK_BOX(lists), framed(dialog.shapeList, GTK_POLICY_NEVER, kShapeListWidth), FALSE,
                       FALSE, 0);
    gtk_box_pack_start(GTK_BOX(rows), lists, TRUE, TRUE, 0);

    GtkWidget* controls = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, kSpacing);
    dialog.fullscreenBox = gtk_check_button_new_with_label("Fullscreen");
    dialog.loopBox = gtk_check_button_new_with_label("Loop");
    dialog.antiAliasBox = gtk_check_button_new_with_label("Anti-alias");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(dialog.fullscreenBox), content.fullscreenChecked);
    dialog.exitButton = gtk_button_new_with_label("Exit");
    GtkWidget* runButton = gtk_button_new_with_label("Run");
    gtk_box_pack_start(GTK_BOX(controls), dialog.fullscreenBox, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(controls), dialog.loopBox, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(controls), dialog.antiAliasBox, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(controls), runButton, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(controls), dialog.exitButton, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(rows), controls, FALSE, FALSE, 0);

    // Run is the default button.
    gtk_widget_set_can_default(runButton, TRUE);
    gtk_window_set_default(window, runButton);
    g_signal_connect(runButton, "clicked", G_CALLBACK(onRunClicked), nullptr);
    g_signal_connect(dialog.exitButton, "clicked", G_CALLBACK(onExitClicked), nullptr);
    g_signal_connect(dialog.window, "delete-event", G_CALLBACK(onDeleteEvent), nullptr);
    g_signal_connect(dialog.window, "destroy", G_CALLBACK(onDestroy), nullptr);
    g_signal_connect(dialog.window, "key-press-event", G_CALLBACK(onKeyPress), nullptr);
    gtk_widget_grab_focus(dialog.modeList);
}
} // namespace

bool platformSetupDialogAvailable() {
    return platformInitToolkit();
}

bool platformHasDisplayModes() {
    return true;
}

bool platformStartRequest(float*, bool*) {
    return false;
}

void platformRunSetupDialog(const SetupDialogContent& content, SetupDialogAnswer* answer) {
    *answer = SetupDialogAnswer{};
    dialog.answer = answer;
    dialog.destroyed = false;
    buildDialog(content);
    gtk_widget_show_all(dialog.window);
    const guint poll = g_timeout_add(kStopPollMilliseconds, exitOnStopSignal, nullptr);
    dialog.running = true;
    gtk_main();
    if (!platformStopSignal()) g_source_remove(poll);
    if (!dialog.destroyed) {
        // Destroying it here must not count as a destruction from outside.
        g_signal_handlers_disconnect_by_func(dialog.window, reinterpret_cast<gpointer>(onDestroy), nullptr);
        gtk_widget_destroy(dialog.window);
    }
    // Let the dialog vanish from the screen before the show's window appears.
    while (gtk_events_pending())
        gtk_main_iteration();
}

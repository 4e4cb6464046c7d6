// Starting GTK 3 once, without letting it switch the program's locale.
#include "platform/toolkit.h"

#include <gtk/gtk.h>

bool platformInitToolkit() {
    static bool localeKept = false;
    if (!localeKept) {
        gtk_disable_setlocale();
        localeKept = true;
    }
    return gtk_init_check(nullptr, nullptr);
}

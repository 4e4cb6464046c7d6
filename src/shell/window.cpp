// Window and GL context (being written; teardown placeholder until then).
#include "shell/app.h"

void killGlWindow() {}

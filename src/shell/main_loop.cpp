// Entry, frame loop and shutdown (being written).
#include "shell/app.h"

int runDemo() { return 0; }

// Fuzzed inputs raise message after message; a box, or even a line on standard error for each,
// would only slow the search down. Linked ahead of the library, so it replaces the real box.
#include "platform/platform.h"

void platformMessageBox(const char*, const char*, MessageIcon) {}

// Test replacement for the message box: records every message instead of waiting for a click.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct RecordedMessage {
    std::string text;
    MessageIcon icon;
};

// Every message shown since the start of the process or the last clear.
std::vector<RecordedMessage>& recordedMessages();

// While alive, "FUCK_TRESK" is set so that fatal errors return to the caller (and are recorded)
// instead of ending the test process; the recorded messages start empty.
struct ContinuableErrors {
    ContinuableErrors();
    ~ContinuableErrors();
};

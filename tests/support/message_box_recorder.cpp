// Linked into every test executable ahead of the library, so its definition replaces the real box.
#include "message_box_recorder.h"

#include <cstdlib>

std::vector<RecordedMessage>& recordedMessages() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

void platformMessageBox(const char* text, MessageIcon icon) { recordedMessages().push_back({text, icon}); }

ContinuableErrors::ContinuableErrors() {
    setenv("FUCK_TRESK", "1", 1);
    recordedMessages().clear();
}

ContinuableErrors::~ContinuableErrors() { unsetenv("FUCK_TRESK"); }

// Linked into every test executable ahead of the library, so its definition replaces the real box.
#include "message_box_recorder.h"

#include <cstdio>
#include <cstdlib>

std::vector<RecordedMessage>& recordedMessages() {
    static std::vector<RecordedMessage> messages;
    return messages;
}

// Also written to standard error, as the real box does, so that death tests can match the message.
void platformMessageBox(const char*, const char* text, MessageIcon icon) {
    recordedMessages().push_back({text, icon});
    std::fprintf(stderr, "%s\n", text);
}

ContinuableErrors::ContinuableErrors() {
    setenv("FUCK_TRESK", "1", 1);
    recordedMessages().clear();
}

ContinuableErrors::~ContinuableErrors() {
    unsetenv("FUCK_TRESK");
}

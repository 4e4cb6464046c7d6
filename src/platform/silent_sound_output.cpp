// A sound output with no device, for programs that open, decode and seek streams without playing
// them (the MP3 fuzz harness): it opens, is fed nothing and hears nothing, so a stream told to
// play stands still at its position. It needs no sound library, and no window one either.
#include "platform/sound_output.h"

bool outputOpen() {
    return true;
}

void outputClose() {}

void outputTake(MusicStream*, int64_t) {}

void outputSound(MusicStream*, int64_t, bool) {}

void outputSilence() {}

int64_t outputHeardFrames() {
    return 0;
}

void outputLock() {}

void outputUnlock() {}

// The soundtrack: start-up and shutdown of the music, the demo clock, seeking and error texts.
#include "sound/music.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "assets/pack.h"
#include "platform/errors.h"
#include "platform/music_stream.h"
#include "platform/platform.h"

float musicBpm = 0.0f;
MusicStream* musicStream = nullptr;
int32_t musicChannel = -1;
float frozenTime = 0.0f;

namespace {

// The oldest sound layer whose positions and seeks the clock can trust.
constexpr float kRequiredSoundVersion = 3.74f;
// While frozen, each clock read waits this long, which also paces the frame loop.
constexpr int kFrozenFrameMs = 100;

// The clock's state, one word so that the audio thread's end and the main thread's thaw cannot
// miss each other: the clock stands at frozenTime, and the music ended while it stood.
constexpr uint32_t kClockHeld = 1;
constexpr uint32_t kEndedWhileHeld = 2;
std::atomic<uint32_t> clockState{0};

// Set by the end notification: the music has played to its end.
std::atomic<bool> musicEnded{false};
std::atomic<void (*)()> endHandler{nullptr};

// The whole MP3, which the stream decodes from for as long as it is open.
std::unique_ptr<uint8_t[]> musicData;

// Samples of the music in one pattern of 16 beats.
double framesPerPattern() {
    return kSoundMixRate * 60.0 * 16.0 / musicBpm;
}

// The first sample at or after a demo time. Rounding up, a seek and then a read of the clock
// give the time asked for (the float nearest a time at most one sample later), so a frame drawn
// after a seek to a moment where something begins shows it begun, as the frozen clock, which
// returns the time itself, does. Before the start is the start.
int64_t patternsToFrame(float patterns) {
    if (musicBpm <= 0.0f) return 0;
    const double frame = std::ceil(static_cast<double>(patterns) * framesPerPattern());
    if (!(frame > 0.0)) return 0;
    return static_cast<int64_t>(std::min(frame, 4.0e18));
}

void notifyEnd() {
    if (void (*handler)() = endHandler.load()) handler();
}

void holdClock(float patterns) {
    frozenTime = patterns;
    clockState.fetch_or(kClockHeld);
}

// The clock follows the music again. An end the music reached while the clock stood still counts
// now, unless a frozen frame has moved the music back since.
void releaseClock() {
    frozenTime = 0.0f;
    const uint32_t state = clockState.exchange(0);
    if ((state & kEndedWhileHeld) && streamHasEnded(musicStream)) notifyEnd();
}

} // namespace

void setMusicEndHandler(void (*handler)()) {
    endHandler.store(handler);
}

void startMusic(const char* file, float bpm, int32_t loop) {
    musicBpm = bpm;
    musicEnded.store(false);
    frozenTime = 0.0f;
    clockState.store(0);
    if (soundVersion() < kRequiredSoundVersion) fatalError("FMOD: Wrong DLL version!");
    if (!soundInit()) {
        const int32_t code = soundError();
        soundClose();
        fatalError(musicErrorText(code));
    }

    musicData = packLoad(file);
    if (!musicData) return; // already reported by the pack
    musicStream = streamOpenMemory(musicData.get(), packSize(file), loop != 0);
    if (!musicStream) {
        // Without a stream the clock would stand at 0 for good: say so rather than show a
        // frozen first frame.
        fatalErrorf("error opening %s: %s", file, musicErrorText(soundError()));
        return;
    }
    streamSetEndCallback(musicStream, onStreamEvent, nullptr);
    if (musicChannel < 0) {
        musicChannel = streamPlay(musicStream, true);
        soundSetPaused(musicChannel, false);
    }
}

void openMusicWithoutOutput(const char* file, float bpm) {
    musicBpm = bpm;
    musicData = packLoad(file);
    if (!musicData) return; // already reported by the pack
    musicStream = streamOpenMemory(musicData.get(), packSize(file), false);
    if (!musicStream) fatalErrorf("error opening %s: %s", file, musicErrorText(soundError()));
}

bool musicEndedDamaged() {
    return musicEnded.load() && streamIsDamaged(musicStream);
}

void stopMusic() {
    streamClose(musicStream);
    musicStream = nullptr;
    musicChannel = -1;
    soundClose();
    musicData.reset();
}

float demoTime() {
    if (!clockFrozen()) {
        if (musicBpm <= 0.0f) return 0.0f;
        return static_cast<float>(static_cast<double>(streamGetFrame(musicStream)) / framesPerPattern());
    }
    platformSleep(kFrozenFrameMs);
    streamSetFrame(musicStream, patternsToFrame(frozenTime));
    return frozenTime;
}

void seekDemo(float patterns) {
    streamSetFrame(musicStream, patternsToFrame(patterns));
}

bool clockFrozen() {
    return (clockState.load() & kClockHeld) != 0;
}

void freezeOrThawClock() {
    if (clockFrozen()) {
        releaseClock();
        return;
    }
    const float now = demoTime();
    if (now != 0.0f) holdClock(now);
}

void stepFrozenClock(float patterns) {
    frozenTime += patterns;
}

void freezeClockAt(float patterns) {
    holdClock(patterns);
}

double musicLengthPatterns() {
    return static_cast<double>(streamGetLengthFrames(musicStream)) / kSoundMixRate / 60.0 * musicBpm / 16.0;
}

int32_t readMusic(float patterns, int16_t* out, int32_t frames) {
    if (!musicStream) return 0;
    seekDemo(patterns);
    int32_t written = 0;
    while (written < frames) {
        const int32_t got = streamRead(musicStream, out + 2 * static_cast<size_t>(written), frames - written);
        if (got <= 0) break;
        written += got;
    }
    return written;
}

const char* musicErrorText(int32_t code) {
    switch (code) {
    case SOUND_ERR_NONE:
        return "No errors";
    case SOUND_ERR_BUSY:
        return "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.";
    case SOUND_ERR_UNINITIALIZED:
        return "This command failed because FSOUND_Init was not called";
    case SOUND_ERR_INIT:
        return "Error initializing output device.";
    case SOUND_ERR_ALLOCATED:
        return "The output device is already in use and cannot be reused.";
    case SOUND_ERR_PLAY:
        return "Playing the sound failed.";
    case SOUND_ERR_OUTPUT_FORMAT:
        return "Soundcard does not support the features needed for this soundsystem (16bit stereo output)";
    case SOUND_ERR_COOPERATIVE_LEVEL:
        return "Error setting cooperative level for hardware.";
    case SOUND_ERR_CREATE_BUFFER:
        return "Error creating hardware sound buffer.";
    case SOUND_ERR_FILE_NOT_FOUND:
        return "File not found";
    case SOUND_ERR_FILE_FORMAT:
        return "Unknown file format";
    case SOUND_ERR_FILE_BAD:
        return "Error loading file";
    case SOUND_ERR_MEMORY:
        return "Not enough memory ";
    case SOUND_ERR_VERSION:
        return "The version number of this file format is not supported";
    case SOUND_ERR_INVALID_PARAM:
        return "An invalid parameter was passed to this function";
    case SOUND_ERR_NO_EAX:
        return "Tried to use an EAX command on a non EAX enabled channel or output.";
    case SOUND_ERR_CHANNEL_ALLOC:
        return "Failed to allocate a new channel";
    case SOUND_ERR_RECORD:
        return "Recording not supported on this device";
    case SOUND_ERR_MEDIAPLAYER:
        return "Required Mediaplayer codec is not installed";
    default:
        return "Unknown error";
    }
}

bool onStreamEvent(MusicStream*, void* data, int32_t, void*) {
    // Only the end notification carries no data.
    if (data) return true;
    musicEnded.store(true);
    uint32_t state = clockState.load();
    for (;;) {
        if (!(state & kClockHeld)) {
            notifyEnd();
            break;
        }
        if (clockState.compare_exchange_weak(state, state | kEndedWhileHeld)) break;
    }
    return true;
}

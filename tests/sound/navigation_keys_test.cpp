// Pause, Page Up, Page Down and Home on a playing soundtrack held still.
#include <gtest/gtest.h>

#include "music_fixture.h"
#include "platform/music_stream.h"
#include "shell/keys.h"
#include "sound/music.h"

namespace {

constexpr float kStep = 1.0f / 256.0f;

// Stream milliseconds of a demo time at 142 bpm.
int32_t msOf(double patterns) {
    return static_cast<int32_t>(16.0 * patterns / 142.0 * 60000.0);
}

TEST_F(MusicTest, PauseFreezesPageKeysStepAndPauseResumesAtTheFrozenPoint) {
    startSoundtrack(0);
    holdStill(true);
    seekDemo(5.3f);
    const float at = demoTime();
    ASSERT_NEAR(at, 5.3f, 2e-4f);

    handleNavigationKey(PlatformKey::Pause);
    EXPECT_EQ(frozenTime, at);
    // Auto-repeat arrives as repeated key presses: each one steps.
    for (int press = 0; press < 3; ++press)
        handleNavigationKey(PlatformKey::PageDown);
    EXPECT_FLOAT_EQ(frozenTime, at + 3 * kStep);
    EXPECT_NEAR(frozenTime, 5.3117f, 2e-4f);
    handleNavigationKey(PlatformKey::PageUp);
    EXPECT_FLOAT_EQ(frozenTime, at + 2 * kStep);
    EXPECT_EQ(demoTime(), frozenTime);

    const float frozenAt = frozenTime;
    handleNavigationKey(PlatformKey::Pause);
    EXPECT_EQ(frozenTime, 0.0f);
    // Live again from where the frozen clock left the music (within a millisecond).
    EXPECT_NEAR(demoTime(), frozenAt, 1.0f / 6760.0f);
}

TEST_F(MusicTest, PageKeysWhileLiveJumpToPatternStarts) {
    startSoundtrack(0);
    holdStill(true);
    struct Case {
        float from;
        PlatformKey key;
        int32_t ms;
    };
    for (Case c : {Case{7.9f, PlatformKey::PageDown, 54084}, Case{7.9f, PlatformKey::PageUp, msOf(6)},
                   Case{0.0f, PlatformKey::PageDown, 6760}, Case{3.5f, PlatformKey::PageUp, msOf(2)},
                   Case{0.5f, PlatformKey::PageUp, 0}, Case{7.9f, PlatformKey::Home, 0}}) {
        seekDemo(c.from);
        handleNavigationKey(c.key);
        EXPECT_EQ(streamGetTime(musicStream), c.ms)
            << "from " << c.from << " key " << static_cast<int>(c.key);
        EXPECT_EQ(frozenTime, 0.0f);
    }
}

TEST_F(MusicTest, HomeWhileFrozenKeepsThePicture) {
    startSoundtrack(0);
    holdStill(true);
    seekDemo(4.0f);
    handleNavigationKey(PlatformKey::Pause);
    const float frozenAt = frozenTime;
    ASSERT_NE(frozenAt, 0.0f);
    handleNavigationKey(PlatformKey::Home);
    EXPECT_EQ(frozenTime, frozenAt);
    EXPECT_EQ(streamGetTime(musicStream), 0);
}

TEST_F(MusicTest, PauseAtZeroStaysLiveAndOtherKeysDoNothing) {
    startSoundtrack(0);
    holdStill(true);
    seekDemo(0.0f);
    handleNavigationKey(PlatformKey::Pause);
    EXPECT_EQ(frozenTime, 0.0f);
    EXPECT_FALSE(clockFrozen());
    // Live: the clock reads where the music is put, which a frozen clock would not.
    seekDemo(1.5f);
    EXPECT_NEAR(demoTime(), 1.5f, 1e-5f);

    seekDemo(2.0f);
    for (PlatformKey key : {PlatformKey::Other, PlatformKey::Escape})
        handleNavigationKey(key);
    EXPECT_EQ(streamGetTime(musicStream), msOf(2));
    EXPECT_EQ(frozenTime, 0.0f);
}

} // namespace

// The texts' schedule and the wipe colours, without drawing.
#include <gtest/gtest.h>

#include <cstring>

#include "scenes/scenes.h"
#include "scenes/timeline_schedule.h"

namespace {
// Colours hold four floats per character, with red first and alpha last, so character i's alpha
// sits at index i * 4 + 3.
float alphaOf(const float* colours, int i) {
    return colours[i * 4 + 3];
}
} // namespace

// Filling with 0.5 first means any float wipeColours leaves untouched would fail. A phase above 1
// and one below 0 must each zero all 128 floats, colour channels included.
TEST(WipeColours, PhaseOutsideZeroToOneBlanksEveryCharacter) {
    float colours[32 * 4];
    for (float& c : colours)
        c = 0.5f;
    wipeColours(colours, 1.2f, 32);
    for (float c : colours)
        EXPECT_EQ(c, 0.0f);
    for (float& c : colours)
        c = 0.5f;
    wipeColours(colours, -0.01f, 32);
    for (float c : colours)
        EXPECT_EQ(c, 0.0f);
}

TEST(WipeColours, QuarterPhaseShowsTheFirstSeventeenCharacters) {
    float colours[32 * 4];
    // The array is not initialised, so every alpha and red value checked here must be written by
    // wipeColours. At phase 0.25, b = 64 * 0.25 = 16, so character 16 is still fully shown and
    // character 17 is already at zero.
    wipeColours(colours, 0.25f, 32);
    for (int i = 0; i <= 16; i++)
        EXPECT_EQ(alphaOf(colours, i), 1.0f) << i;
    for (int i = 17; i < 32; i++)
        EXPECT_EQ(alphaOf(colours, i), 0.0f) << i;
    for (int i = 0; i < 32; i++)
        EXPECT_EQ(colours[i * 4], 1.0f);
}

TEST(WipeColours, SoftEdgeWhileWipingInAndOut) {
    float colours[32 * 4];
    // b = 64 * 0.1 = 6.4: character 7 is 0.6 inside the soft edge.
    wipeColours(colours, 0.1f, 32);
    EXPECT_NEAR(alphaOf(colours, 6), 1.0f, 1e-5);
    EXPECT_NEAR(alphaOf(colours, 7), 0.4f, 1e-4);
    EXPECT_NEAR(alphaOf(colours, 8), 0.0f, 1e-5);
    // Wiping out at 0.6: b = 38.4 mod 32 = 6.4; the left part is gone, the right part stays.
    wipeColours(colours, 0.6f, 32);
    EXPECT_NEAR(alphaOf(colours, 6), 0.0f, 1e-5);
    // 0.6 is 1 minus the 0.4 that character 7 had while wiping in at the same b, so the wipe out
    // mirrors the wipe in.
    EXPECT_NEAR(alphaOf(colours, 7), 0.6f, 1e-4);
    EXPECT_NEAR(alphaOf(colours, 8), 1.0f, 1e-5);
}

// Phase is compared only when a line is expected.
struct TitleCase {
    float t;
    const char* line; // null: no title drawn
    float phase;
};

TEST(TitleSchedule, LinesAndPhases) {
    // Each line's phase counts up from 0 at its start, at the rate of demo time. "vaskorine"
    // starts at 1.0 and reads 0.75 at 1.75, and the title starts at 2.5 and reads 0.75 at 3.25. At
    // 2.25 and 3.6 no line is returned.
    const TitleCase cases[] = {
        {0.99f, nullptr, 0.0f},
        {1.0f, "vaskorine", 0.0f},
        {1.75f, "vaskorine", 0.75f},
        {2.25f, nullptr, 1.0f},
        {2.5f, "qrn-05: ostravel", 0.0f},
        {3.25f, "qrn-05: ostravel", 0.75f},
        {3.6f, nullptr, 1.0f},
        {4.0f, nullptr, 0.0f},
    };
    for (const TitleCase& c : cases) {
        // Starting at -1 makes the near check fail for a phase that titleLineAt never wrote.
        float phase = -1.0f;
        const char* line = titleLineAt(c.t, &phase);
        if (c.line) {
            ASSERT_NE(line, nullptr) << c.t;
            EXPECT_STREQ(line, c.line) << c.t;
            EXPECT_NEAR(phase, c.phase, 1e-5) << c.t;
        } else {
            EXPECT_EQ(line, nullptr) << c.t;
        }
    }
}

struct CreditCase {
    float t;
    bool drawn;
    const char* role;
    const char* name;
};

TEST(CreditSchedule, RolesAndNames) {
    // The name lags the role: at 5.2 the music credit shows a blank name, and at 6.2 the visuals
    // role still shows the music name.
    const CreditCase cases[] = {
        {4.99f, false, "", ""},
        {5.1f, false, "", ""},
        {5.2f, true, "music", " "},
        {5.3f, true, "music", "tessmire"},
        {6.2f, true, "visuals", "tessmire"},
        {6.3f, true, "visuals", "orvelt"},
        {6.9f, true, "visuals", "orvelt"},
        {7.0f, false, "", ""},
    };
    for (const CreditCase& c : cases) {
        // EXPECT_STREQ counts null as unequal to any string, so an output that creditLinesAt
        // leaves unwritten fails.
        const char* role = nullptr;
        const char* name = nullptr;
        ASSERT_EQ(creditLinesAt(c.t, &role, &name), c.drawn) << c.t;
        if (!c.drawn) continue;
        EXPECT_STREQ(role, c.role) << c.t;
        EXPECT_STREQ(name, c.name) << c.t;
    }
}

TEST(GreetingSchedule, TableHoldsTwelveNamesBetweenBlankFields) {
    // Only entries 1 to 12 carry names, and every entry, blank or not, is sixteen characters long.
    EXPECT_STREQ(greetingNames[0], "                ");
    EXPECT_STREQ(greetingNames[1], "quorvel         ");
    EXPECT_STREQ(greetingNames[12], "brennomi        ");
    for (int i = 13; i < kGreetingCount; i++)
        EXPECT_STREQ(greetingNames[i], "                ");
    for (int i = 0; i < kGreetingCount; i++)
        EXPECT_EQ(std::strlen(greetingNames[i]), 16u);
}

TEST(GreetingSchedule, NameKStartsAtAQuarterPatternTimesK) {
    int32_t a, b;
    float pa, pb;
    // Early in the pattern both slots hold entry 0, the blank field.
    greetingLinesAt(0.1f, &a, &pa, &b, &pb);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    for (int k = 1; k <= 12; k++) {
        // Being 0.01 past name k's start gives phase 0.02, so a name's phase rises at twice the
        // rate of demo time. Even names land in slot a and odd names in slot b.
        greetingLinesAt(k / 4.0f + 0.01f, &a, &pa, &b, &pb);
        const bool onA = (k % 2) == 0;
        EXPECT_EQ(onA ? a : b, k) << k;
        EXPECT_NEAR(onA ? pa : pb, 0.02f, 1e-4) << k;
    }
}

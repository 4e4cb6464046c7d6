// What the timeline shows at a demo time: the title, credit and greeting lines (pure functions).
#pragma once

#include <cstdint>

// The title line at demo time t and its wipe phase; null when no title is drawn.
const char* titleLineAt(float t, float* phase);

// The credit lines at demo time t (blank lines are " "); false when the block is not drawn.
bool creditLinesAt(float t, const char** role, const char** name);

// The greetings table: 16 fields of 16 visible characters; 0 and 13 to 15 are blank.
inline constexpr int32_t kGreetingCount = 16;
extern const char greetingNames[kGreetingCount][17];

// The two alternating greeting lines at x = demo time - 14, with their wipe phases.
void greetingLinesAt(float x, int32_t* lineA, float* phaseA, int32_t* lineB, float* phaseB);

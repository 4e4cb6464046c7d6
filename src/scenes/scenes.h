// The timeline that directs every frame, and the four scenes it calls.
// Defined in timeline.cpp and the four scene files.
#pragma once

#include <cstdint>

struct Texture;

// captureFlags bit: draw the picture with target as the render target and leave a copy in it.
inline constexpr int32_t SCENE_COPY_OUT = 16;

// One complete frame at the demo clock's time (the main loop swaps buffers).
void timelineFrame();
// The same at a given demo time, for the offline renderer and tests: the scenes and cross-fade of
// framePlanAt (timeline_schedule.h), the image overlay, then the texts.
void timelineFrameAt(float t);
// The demo time of the frame timelineFrameAt drew last; -1 before the first.
extern float lastFrameTime;

struct SceneCall;
struct FramePlan;
// The steps of timelineFrameAt, for tests: one scene call at demo time t; the plan's cross-fade
// (screen copy B over the picture); the title, credits and greetings of demo time t.
void drawSceneCall(const SceneCall& call, float t);
void drawCrossFade(const FramePlan& plan);
void drawTimelineTexts(float t);

// Fills count RGBA entries for a left-to-right wipe: phase 0..0.5 wipes the line in, 0.5..1 wipes
// it out, with a one-character soft edge; outside 0..1 every character is transparent.
void wipeColours(float* colours, float phase, int32_t count);
// The greetings list at x = demo time - 14.
void drawGreetings(float x);

// Each scene's share of the shared random generator: its table (the planet's with its forest),
// filled on the first call and kept. The timeline takes them in show order (scene_randoms.h).
void fillOpeningRandoms();
void fillPlanetRandoms();
void fillHollowWorldRandoms();
void fillFinaleRandoms();

// The scene entry: t is the scene's local time, demoTime the clock, extra a scene's own input
// (the planet's intro ease pair); captureFlags SCENE_COPY_OUT with a target asks for a copy of the
// picture in target.
void drawOpeningScene(float t, float demoTime, const float* extra, int32_t captureFlags, Texture* target);
void drawPlanetScene(float t, float demoTime, const float* extra, int32_t captureFlags, Texture* target);
void drawHollowWorldScene(float t, float demoTime, const float* extra, int32_t captureFlags, Texture* target);
void drawFinaleScene(float t, float demoTime, const float* extra, int32_t captureFlags, Texture* target);

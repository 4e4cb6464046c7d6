// The show rendered into an offscreen framebuffer, with the clock driven by a silent music stream.
#include "frame_renderer.h"

#include "assets/texture.h"
#include "offscreen_context.h"
#include "render/render_state.h"
#include "scenes/scenes.h"
#include "shell/app.h"
#include "shell/setup_choices.h"
#include "sound/music.h"

namespace {
// Output size kept for renderShowFrame's read-back, so the pixels buffer must hold frameWidth x
// frameHeight x 4 bytes.
int frameWidth = 0;
int frameHeight = 0;
} // namespace

bool openOffscreenShow(int width, int height, int shape, ContextChoice context, bool fullDetail) {
    if (!createOffscreenContext(width, height, context)) return false;
    screenCopiesFollowPicture = fullDetail;
    frameWidth = width;
    frameHeight = height;
    applySetupChoice(SetupChoice{false, false, false, 0, shape});
    screenWidth = width;
    screenHeight = height;
    prepareShow(false);
    return true;
}

void renderShowFrame(float time, uint8_t* pixels) {
    seekDemo(time);
    timelineFrame();
    finishDrawing();
    readScreenPixels(frameWidth, frameHeight, pixels);
}

double patternsAFrame(double framesASecond) {
    // A pattern is 16 beats, so patterns a second is bpm / 60 / 16; e.g. 120 bpm at 60 frames a
    // second gives 0.125 / 60, about 0.00208 patterns a frame.
    return double(kSoundtrackBpm) / (60.0 * 16.0) / framesASecond;
}

void drawFramesBetween(double after, double before, double framesASecond) {
    const double step = patternsAFrame(framesASecond);
    // Stopping half a step short of `before` leaves a frame that lands on `before` to the caller;
    // e.g. after 12.0, before 12.01, step 0.00208 draws frames 1 to 4 only.
    for (int frame = 1; after + frame * step < before - step * 0.5; ++frame) {
        seekDemo(float(after + frame * step));
        timelineFrame();
        finishDrawing();
    }
}

void drawFramesCarriedInto(double after, double before) {
    // Draws only when the open range (after, before) overlaps the trail window from kTrailFrom to
    // kTrailTo.
    if (before > kTrailFrom && after < kTrailTo) drawFramesBetween(after, before, kScreenFramesASecond);
}

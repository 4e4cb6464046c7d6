// The frame loop, apart from the rest of the run so that tests can drive it.
#pragma once

// Until quitRequested becomes non-zero: takes one waiting event and dispatches it, or, when
// none waits, draws a frame and presents it. A quit event increments quitRequested.
void runFrameLoop();

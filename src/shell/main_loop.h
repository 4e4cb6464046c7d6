// The frame loop, apart from the rest of the run so that tests can drive it.
#pragma once

// One pass of the frame loop: takes the waiting events one at a time and dispatches them (a quit
// event increments quitRequested) and, once none waits, draws a frame and presents it. False once
// quitRequested is non-zero; no frame is drawn after that.
bool stepFrameLoop();

// Until quitRequested becomes non-zero: stepFrameLoop again and again.
void runFrameLoop();
// The music's end, as the sound reports it: the show ends as with Esc (called on the audio thread).
void endShowWithTheMusic();

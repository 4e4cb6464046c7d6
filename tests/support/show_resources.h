// The show's start-up resources for tests that run real frames.
#pragma once

// With a GL context current and datafile.dat in the working folder: the start-up textures, the
// shader system and the whole precalculation, as the show makes them before its first frame.
void prepareShowResources();

// Opens the test window at width x height, lets the 16:9 picture fill it, makes every resource of
// the show and leaves the show running (the loading bar idle), as before the show's first frame.
void openShowContext(int width, int height);

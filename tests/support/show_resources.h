// The show's start-up resources for tests that run real frames.
#pragma once

// With a GL context current and datafile.dat in the working folder: the start-up textures, the
// shader system and the whole precalculation, as the show makes them before its first frame.
void prepareShowResources();

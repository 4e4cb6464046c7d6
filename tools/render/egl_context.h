// An OpenGL 3.3 core context through EGL with no display: Mesa's surfaceless platform, else the
// first device that gives one.
#pragma once

// True with the context current and no surface bound; false leaves nothing behind.
bool createEglContext();

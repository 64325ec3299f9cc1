#pragma once

// OpenGL 3.3 core entry points. The vendor-neutral GL library exports every
// core function, so the prototypes are taken straight from the system
// headers; the window makes a 3.3 core context current before any call.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#pragma once
// GL entry points and types. The prototypes of GL 2.x functions come from glext.h.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

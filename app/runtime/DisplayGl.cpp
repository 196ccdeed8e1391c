/*
 * Sets the fixed-function GL state each surface starts with, and the projection for a given
 * surface size. Resize also records the bottom-left edge ray that Edges() reports.
 */
#include "app/runtime/Display.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <string>

#ifndef GL_LIGHT_MODEL_COLOR_CONTROL
#define GL_LIGHT_MODEL_COLOR_CONTROL 0x81F8
#endif
#ifndef GL_SEPARATE_SPECULAR_COLOR
#define GL_SEPARATE_SPECULAR_COLOR 0x81FA
#endif

// The GL state and projection every surface gets, on every platform.

namespace tarnwood {

void Display::SetGlState()
{
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.9f);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    // A null extension string becomes empty, so the search finds nothing and the default colour
    // control stays.
    const std::string copy = extensions != nullptr ? reinterpret_cast<const char*>(extensions) : "";
    if (copy.find("GL_EXT_separate_specular_color") != std::string::npos)
        glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

void Display::Resize(int w, int h)
{
    // Height 0 becomes 1, so the aspect ratio never divides by zero.
    if (h == 0)
        h = 1;
    // The smoothing framebuffer is resized first, so that it matches the new viewport.
    if (smoothed)
        smoothed->Resize(w, h);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, aspect, static_cast<double>(0.1f), 250.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    GLdouble modelview[16];
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The modelview is the identity here, so unprojecting window point (0, 0) gives an eye-space
    // point on the ray through the bottom-left corner.
    gluUnProject(0.0, 0.0, -1.0, modelview, projection, viewport, &edges.corner.x, &edges.corner.y, &edges.corner.z);
}

}

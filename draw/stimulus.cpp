#include "stimulus.h"

// Corners counter-clockwise from the bottom left, as seen from the eye.
const GLfloat g_quadVertices[20] = {
    0.0f, 0.0f, -1.0f, -1.0f, -12.0f,  //
    1.0f, 0.0f, 1.0f,  -1.0f, -12.0f,  //
    1.0f, 1.0f, 1.0f,  1.0f,  -12.0f,  //
    0.0f, 1.0f, -1.0f, 1.0f,  -12.0f,  //
};

void SetProjection(int width, int height) {
    // A zero height has no finite aspect; the next real size sets it afresh.
    if (height == 0) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, (double)width / (double)height, 0.1, 100.0);
}

static void BeginSquares(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glColor4f(r, g, b, a);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Also disables the colour and normal arrays: the current colour applies.
    glInterleavedArrays(GL_T2F_V3F, 0, g_quadVertices);
}

void DrawStimulus(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    BeginSquares(r, g, b, a);
    glDrawArrays(GL_QUADS, 0, 4);
}

void DrawStimulusRow(int count) {
    BeginSquares(1.0f, 1.0f, 1.0f, 1.0f);
    if (count >= 1) {
        glTranslatef(-5.0f, 0.0f, 0.0f);
        glDrawArrays(GL_QUADS, 0, 4);
    }
    // The translations accumulate: centres at -5, -2.5, 0, 2.5 and 5.
    for (int threshold = 2; threshold <= 5; ++threshold) {
        if (count < threshold) break;
        glTranslatef(2.5f, 0.0f, 0.0f);
        glDrawArrays(GL_QUADS, 0, 4);
    }
}

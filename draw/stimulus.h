// The stimulus scene: one square 12 units in front of the eye under a 45-degree
// perspective, drawn alone in a colour or as a row of up to five white squares.
#pragma once

#include "sys.h"

extern const GLfloat g_quadVertices[20];  // GL_T2F_V3F: s, t, x, y, z per corner

// Perspective for a client of width x height; leaves GL_PROJECTION selected.
// A height of 0 (minimised) leaves the projection as it was.
void SetProjection(int width, int height);

// The centred square in colour (r, g, b, a).
void DrawStimulus(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

// min(count, 5) white squares side by side, left to right; none for count < 1.
void DrawStimulusRow(int count);

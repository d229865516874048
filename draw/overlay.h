// Text over the OpenGL picture in client pixels, origin at the top left,
// y growing downwards. Call BeginOverlay, set a colour, DrawString any number
// of times, then EndOverlay; overlays do not nest.
#pragma once

// Saves the state that text drawing touches and sets up pixel coordinates.
void BeginOverlay(int width, int height);

// Draws text with font fontIndex (0..6) from the left end of its baseline at
// (x, y). An index outside 0..6 sets the raster position and draws nothing.
void DrawString(float x, float y, int fontIndex, const char* text);

// Restores what BeginOverlay saved; the matrix mode is left GL_MODELVIEW.
void EndOverlay();

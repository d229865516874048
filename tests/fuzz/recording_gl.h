// A stand-in for the OpenGL 1.1 and GLU calls the program makes, linked in
// place of the system's libraries: it keeps the state that must balance
// (matrix mode, the four stacks that the overlay uses, the client arrays)
// and checks every buffer that OpenGL would read, so that the sanitizers see
// a glyph or vertex read out of bounds. No context, no display.
#pragma once

enum GlStack { kProjectionStack, kModelviewStack, kAttribStack, kClientAttribStack, kGlStacks };

struct RecordingGl {
    int depth[kGlStacks];     // levels pushed and not yet popped
    int maxDepth[kGlStacks];  // deepest level reached since the reset
    int pushes[kGlStacks];    // pushes since the reset
    int faults;               // overflows, underflows, bad enums, draws without arrays
    unsigned matrixMode;      // GL_MODELVIEW, GL_PROJECTION or GL_TEXTURE
    const void* arrays;       // the interleaved array last given, or null
    long glyphs;              // glBitmap calls
};

extern RecordingGl g_gl;

// A fresh context's state: every stack empty, GL_MODELVIEW selected.
void ResetRecordingGl();

// Recording stand-ins for the drawing calls that the measurement core makes:
// the stimulus squares and the text overlay, linked in place of draw/, and
// the two OpenGL calls of the frame itself, glClear and glColor3f, which
// take the place of the system's.
#pragma once

enum DrawKind { kClear, kColor, kDrawStimulus, kDrawRow, kBeginOverlay, kDrawString, kEndOverlay };

struct DrawCall {
    DrawKind kind;
    unsigned mask;      // kClear
    float r, g, b, a;   // kColor (r, g, b), kDrawStimulus
    int count;          // kDrawRow
    int width, height;  // kBeginOverlay
    float x, y;         // kDrawString
    int font;           // kDrawString
    char text[64];      // kDrawString
};

enum { kMaxDrawCalls = 64 };
extern DrawCall g_drawCalls[kMaxDrawCalls];
extern int g_drawCallCount;

void ClearDrawCalls();

// Calls of one kind in the log, and the first and the last of them (null if
// none).
int CountDrawCalls(DrawKind kind);
const DrawCall* FirstDrawCall(DrawKind kind);
const DrawCall* LastDrawCall(DrawKind kind);

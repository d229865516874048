// Recording stand-ins for the drawing calls that the measurement core makes:
// the stimulus squares and the text overlay. Linked in place of draw/.
#pragma once

enum DrawKind { kDrawStimulus, kDrawRow, kBeginOverlay, kDrawString, kEndOverlay };

struct DrawCall {
    DrawKind kind;
    float r, g, b, a;   // kDrawStimulus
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

// Calls of one kind in the log, and the last of them (null if none).
int CountDrawCalls(DrawKind kind);
const DrawCall* LastDrawCall(DrawKind kind);

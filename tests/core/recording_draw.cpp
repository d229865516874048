#include "recording_draw.h"

#include <string.h>

#include "overlay.h"
#include "stimulus.h"

DrawCall g_drawCalls[kMaxDrawCalls];
int g_drawCallCount = 0;

namespace {

// Once the log is full, further calls overwrite the last slot and the count stays at 64. The slot
// is zeroed, so arguments a kind does not use read as 0.
DrawCall* Record(DrawKind kind) {
    DrawCall* call =
        &g_drawCalls[g_drawCallCount < kMaxDrawCalls ? g_drawCallCount : kMaxDrawCalls - 1];
    if (g_drawCallCount < kMaxDrawCalls) g_drawCallCount += 1;
    memset(call, 0, sizeof *call);
    call->kind = kind;
    return call;
}

}  // namespace

void ClearDrawCalls() { g_drawCallCount = 0; }

int CountDrawCalls(DrawKind kind) {
    int n = 0;
    for (int i = 0; i < g_drawCallCount; ++i) n += g_drawCalls[i].kind == kind;
    return n;
}

const DrawCall* FirstDrawCall(DrawKind kind) {
    for (int i = 0; i < g_drawCallCount; ++i) {
        if (g_drawCalls[i].kind == kind) return &g_drawCalls[i];
    }
    return nullptr;
}

const DrawCall* LastDrawCall(DrawKind kind) {
    for (int i = g_drawCallCount - 1; i >= 0; --i) {
        if (g_drawCalls[i].kind == kind) return &g_drawCalls[i];
    }
    return nullptr;
}

void DrawStimulus(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    DrawCall* call = Record(kDrawStimulus);
    call->r = r;
    call->g = g;
    call->b = b;
    call->a = a;
}

void DrawStimulusRow(int count) { Record(kDrawRow)->count = count; }

void BeginOverlay(int width, int height) {
    DrawCall* call = Record(kBeginOverlay);
    call->width = width;
    call->height = height;
}

void DrawString(float x, float y, int fontIndex, const char* text) {
    DrawCall* call = Record(kDrawString);
    call->x = x;
    call->y = y;
    call->font = fontIndex;
    // The zeroed slot keeps a terminator at the end: text beyond 63 characters is cut.
    strncpy(call->text, text, sizeof call->text - 1);
}

void EndOverlay() { Record(kEndOverlay); }

extern "C" {

void glClear(GLbitfield mask) { Record(kClear)->mask = mask; }

void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    DrawCall* call = Record(kColor);
    call->r = r;
    call->g = g;
    call->b = b;
}

}  // extern "C"

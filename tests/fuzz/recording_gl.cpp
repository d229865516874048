#include "recording_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <sanitizer/asan_interface.h>
#include <stdint.h>
#include <string.h>

RecordingGl g_gl;

namespace {

// The smallest stack sizes that OpenGL 1.1 guarantees; the program must fit.
const int kStackLimit[kGlStacks] = {2, 32, 16, 16};

void Push(GlStack stack) {
    if (g_gl.depth[stack] + 1 >= kStackLimit[stack]) {
        g_gl.faults += 1;  // GL_STACK_OVERFLOW: the push is ignored
        return;
    }
    g_gl.depth[stack] += 1;
    g_gl.pushes[stack] += 1;
    if (g_gl.depth[stack] > g_gl.maxDepth[stack]) g_gl.maxDepth[stack] = g_gl.depth[stack];
}

void Pop(GlStack stack) {
    if (g_gl.depth[stack] == 0) {
        g_gl.faults += 1;  // GL_STACK_UNDERFLOW
        return;
    }
    g_gl.depth[stack] -= 1;
}

// The matrix stack that glPushMatrix and glPopMatrix work on; the texture
// matrix is never pushed by the program.
bool CurrentMatrixStack(GlStack* stack) {
    if (g_gl.matrixMode == GL_PROJECTION) {
        *stack = kProjectionStack;
        return true;
    }
    if (g_gl.matrixMode == GL_MODELVIEW) {
        *stack = kModelviewStack;
        return true;
    }
    g_gl.faults += 1;
    return false;
}

// Ranges found sound since the reset. The program reads only its constant
// glyph and vertex tables, the same ones in every frame.
struct SoundRange {
    const void* data;
    size_t size;
};
SoundRange g_soundRanges[256];

// AddressSanitizer's shadow memory answers for a whole range at once; only a
// range with a bad byte in it is read byte by byte, for the usual report.
void Read(const void* data, size_t size) {
    SoundRange& known = g_soundRanges[((uintptr_t)data >> 4) & 255];
    if (known.data == data && known.size == size) return;
    if (!__asan_region_is_poisoned(const_cast<void*>(data), size)) {
        known = SoundRange{data, size};
        return;
    }
    const volatile unsigned char* p = (const volatile unsigned char*)data;
    for (size_t i = 0; i < size; ++i) (void)p[i];
}

}  // namespace

void ResetRecordingGl() {
    memset(&g_gl, 0, sizeof g_gl);
    memset(g_soundRanges, 0, sizeof g_soundRanges);
    g_gl.matrixMode = GL_MODELVIEW;
}

extern "C" {

void glMatrixMode(GLenum mode) {
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) {
        g_gl.faults += 1;
        return;
    }
    g_gl.matrixMode = mode;
}

void glPushMatrix(void) {
    GlStack stack;
    if (CurrentMatrixStack(&stack)) Push(stack);
}

void glPopMatrix(void) {
    GlStack stack;
    if (CurrentMatrixStack(&stack)) Pop(stack);
}

void glPushAttrib(GLbitfield) { Push(kAttribStack); }
void glPopAttrib(void) { Pop(kAttribStack); }
void glPushClientAttrib(GLbitfield) { Push(kClientAttribStack); }
void glPopClientAttrib(void) { Pop(kClientAttribStack); }

void glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid* pointer) {
    if (format != GL_T2F_V3F || stride != 0 || !pointer) g_gl.faults += 1;
    g_gl.arrays = pointer;
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (mode != GL_QUADS || first != 0 || count != 4 || !g_gl.arrays) {
        g_gl.faults += 1;
        return;
    }
    Read(g_gl.arrays, 4 * 5 * sizeof(GLfloat));  // four T2F_V3F vertices
}

void glBitmap(GLsizei width, GLsizei height, GLfloat, GLfloat, GLfloat, GLfloat,
              const GLubyte* bitmap) {
    g_gl.glyphs += 1;
    if (width < 0 || height < 0 || (!bitmap && width > 0 && height > 0)) {
        g_gl.faults += 1;
        return;
    }
    // Rows of ceil(width / 8) bytes with the overlay's unpack alignment of 1.
    Read(bitmap, (size_t)height * (size_t)((width + 7) / 8));
}

void glOrtho(GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble) {}
void glClear(GLbitfield) {}
void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void glColor3f(GLfloat, GLfloat, GLfloat) {}
void glColor4f(GLfloat, GLfloat, GLfloat, GLfloat) {}
void glDisable(GLenum) {}
void glEnable(GLenum) {}
void glLoadIdentity(void) {}
void glPixelStorei(GLenum, GLint) {}
void glRasterPos2f(GLfloat, GLfloat) {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glViewport(GLint, GLint, GLsizei width, GLsizei height) {
    if (width < 0 || height < 0) g_gl.faults += 1;  // GL_INVALID_VALUE
}
void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}

}  // extern "C"

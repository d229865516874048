#include "overlay.h"

#include "bitmap_font.h"
#include "sys.h"

// The server state that text drawing touches or that the caller may change
// between BeginOverlay and EndOverlay. The enables of texturing, depth test
// and lighting come back with their groups; the matrix mode is not saved.
static const GLbitfield g_overlayAttribs =
    GL_CURRENT_BIT | GL_POLYGON_STIPPLE_BIT | GL_PIXEL_MODE_BIT | GL_LIGHTING_BIT |
    GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT;
static_assert(g_overlayAttribs == 0x40B71, "overlay attribute mask");

void BeginOverlay(int width, int height) {
    // glBitmap then reads the glyph rows as stored: byte-aligned, MSB first.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    glPushAttrib(g_overlayAttribs);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);

    // Client pixels, y down. An empty box (a minimised window) is rejected by
    // glOrtho and leaves the identity: nothing can show anyway.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, (double)width, (double)height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void DrawString(float x, float y, int fontIndex, const char* text) {
    // First, so that even an empty string or an unknown font moves the raster
    // position and latches the current colour.
    glRasterPos2f(x, y);
    const BitmapFont* font = FontByIndex(fontIndex);
    if (!font) return;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        const GlyphByte* glyph = font->glyphs[*p - 1];
        GLsizei width = glyph[0];
        glBitmap(width, font->height, font->xorig, font->yorig, (GLfloat)width, 0.0f, glyph + 1);
    }
}

void EndOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

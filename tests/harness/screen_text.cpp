#include "screen_text.h"

#include <vector>

#include "bitmap_font.h"
#include "gl_window.h"
#include "overlay.h"

namespace {

const int kFont = 4;
const int kRefWidth = 640;
const int kRefHeight = 480;
const int kFirstCode = 32;
const int kLastCode = 126;

bool g_rendererOpen = false;
int g_cellHeight = 0;
int g_cellDescent = 0;
// The band of cell rows, counted from the bottom row 0, that any glyph inks.
int g_inkRowLow = 0;
int g_inkRowHigh = -1;

struct GlyphImage {
    int width;
    std::vector<unsigned char> ink;  // cell rows bottom first, width columns each
    int inkCount;
};
GlyphImage g_glyphs[kLastCode + 1];

bool IsInk(const unsigned char* p) { return p[0] + p[1] + p[2] >= 3 * 128; }

bool ShotInk(const Shot& shot, int x, int y) {
    if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
    return IsInk(&shot.rgb[((size_t)y * (size_t)shot.width + (size_t)x) * 3]);
}

// Overlay row of cell row k for a line whose baseline is at y.
int CellRowToY(int y, int k) { return y + g_cellDescent - 1 - k; }

// Draws one line as the program does and reads rows [top, top + rows) back,
// as ink flags, kRefWidth per row.
void DrawReference(int x, int y, const char* text, int top, int rows,
                   std::vector<unsigned char>* ink) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    BeginOverlay(kRefWidth, kRefHeight);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawString((float)x, (float)y, kFont, text);
    EndOverlay();
    std::vector<unsigned char> rgb((size_t)kRefWidth * 3);
    ink->assign((size_t)kRefWidth * (size_t)rows, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int r = 0; r < rows; ++r) {
        int row = top + r;
        if (row < 0 || row >= kRefHeight) continue;
        glReadPixels(0, kRefHeight - 1 - row, kRefWidth, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        for (int c = 0; c < kRefWidth; ++c) (*ink)[(size_t)r * kRefWidth + c] = IsInk(&rgb[c * 3]);
    }
}

// Opens the window and learns every printable glyph as DrawString draws it.
bool OpenRenderer() {
    static bool failed = false;  // reported once, not at every comparison
    if (g_rendererOpen) return true;
    if (failed) return false;
    if (!OpenGlWindow(kRefWidth, kRefHeight)) {
        failed = true;
        return false;
    }
    g_rendererOpen = true;
    const BitmapFont* font = FontByIndex(kFont);
    g_cellHeight = font->height;
    g_cellDescent = (int)font->yorig;
    const int x = 100, y = 100;
    int top = CellRowToY(y, g_cellHeight - 1);
    g_inkRowLow = g_cellHeight;
    g_inkRowHigh = -1;
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        char text[2] = {(char)code, 0};
        std::vector<unsigned char> ink;
        DrawReference(x, y, text, top, g_cellHeight, &ink);
        GlyphImage& g = g_glyphs[code];
        g.width = font->glyphs[code - 1][0];
        g.ink.assign((size_t)g.width * (size_t)g_cellHeight, 0);
        g.inkCount = 0;
        for (int k = 0; k < g_cellHeight; ++k) {
            int r = CellRowToY(y, k) - top;
            for (int c = 0; c < g.width; ++c) {
                // The cell starts one column right of the start point.
                unsigned char v = ink[(size_t)r * kRefWidth + (size_t)(x + 1 + c)];
                g.ink[(size_t)k * g.width + c] = v;
                if (v) {
                    ++g.inkCount;
                    if (k < g_inkRowLow) g_inkRowLow = k;
                    if (k > g_inkRowHigh) g_inkRowHigh = k;
                }
            }
        }
    }
    return g_inkRowHigh >= g_inkRowLow;
}

// Does the glyph's cell at pen position pen match the shot exactly?
bool GlyphMatches(const Shot& shot, int pen, int y, const GlyphImage& g) {
    for (int k = g_inkRowLow; k <= g_inkRowHigh; ++k) {
        int row = CellRowToY(y, k);
        for (int c = 0; c < g.width; ++c) {
            if (ShotInk(shot, pen + 1 + c, row) != (g.ink[(size_t)k * g.width + c] != 0)) {
                return false;
            }
        }
    }
    return true;
}

bool BandBlankFrom(const Shot& shot, int column, int y) {
    for (int k = g_inkRowLow; k <= g_inkRowHigh; ++k) {
        int row = CellRowToY(y, k);
        for (int c = column; c < shot.width; ++c) {
            if (ShotInk(shot, c, row)) return false;
        }
    }
    return true;
}

}  // namespace

int TextMismatch(const Shot& shot, int x, int y, const char* text) {
    if (!OpenRenderer()) return -1;
    int top = CellRowToY(y, g_inkRowHigh);
    int rows = g_inkRowHigh - g_inkRowLow + 1;
    std::vector<unsigned char> ref;
    DrawReference(x, y, text, top, rows, &ref);
    int mismatches = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < shot.width; ++c) {
            bool want = c < kRefWidth && ref[(size_t)r * kRefWidth + c];
            if (ShotInk(shot, c, top + r) != want) ++mismatches;
        }
    }
    return mismatches;
}

bool TextIs(const Shot& shot, int x, int y, const char* text) {
    return TextMismatch(shot, x, y, text) == 0;
}

bool LineBlank(const Shot& shot, int x, int y) {
    if (!OpenRenderer()) return false;
    return BandBlankFrom(shot, x, y);
}

std::string ReadText(const Shot& shot, int x, int y) {
    if (!OpenRenderer()) return "?";
    std::string text;
    int pen = x;
    while (pen < shot.width && !BandBlankFrom(shot, pen + 1, y)) {
        // Of the glyphs that match exactly, the one that explains the most ink.
        int best = 0;
        for (int code = kFirstCode; code <= kLastCode; ++code) {
            const GlyphImage& g = g_glyphs[code];
            if (!GlyphMatches(shot, pen, y, g)) continue;
            if (!best || g.inkCount > g_glyphs[best].inkCount ||
                (g.inkCount == g_glyphs[best].inkCount && g.width > g_glyphs[best].width)) {
                best = code;
            }
        }
        if (!best) return text + "?";
        text += (char)best;
        pen += g_glyphs[best].width;
    }
    if (TextMismatch(shot, x, y, text.c_str()) != 0) return text + "?";
    return text;
}

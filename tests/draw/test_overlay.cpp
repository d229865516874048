// Text drawn through the overlay into a real OpenGL context and read back,
// and the OpenGL state around it.
#include <gtest/gtest.h>

#include <string.h>

#include <iterator>
#include <string>
#include <vector>

#include "bitmap_font.h"
#include "gl_window.h"
#include "overlay.h"

namespace {

const int kW = 640;
const int kH = 480;

// What each pixel should show: 0 black, else an index into kInks.
unsigned char g_expected[kH][kW];
unsigned char g_actual[kH * kW * 3];
const Rgb kInks[] = {kBlack, kWhite, kRed, kGreen};
enum { kInkWhite = 1, kInkRed = 2, kInkGreen = 3 };

void ExpectNothing() { memset(g_expected, 0, sizeof g_expected); }

bool Bit(const GlyphByte* glyph, int row, int column) {
    int bytes = (glyph[0] + 7) / 8;
    return (glyph[1 + row * bytes + column / 8] >> (7 - column % 8)) & 1;
}

// Expects the glyph of code drawn with the raster position at overlay pixel
// (penX, baselineY): its cell's left column is penX - xorig and its bottom row
// lies yorig rows below the baseline. Returns the width, the pen's advance.
int ExpectGlyph(int fontIndex, int code, int penX, int baselineY, int ink) {
    const BitmapFont* font = FontByIndex(fontIndex);
    const GlyphByte* glyph = font->glyphs[code - 1];
    int left = penX - (int)font->xorig;
    int bottom = baselineY + (int)font->yorig - 1;  // counted from the top
    for (int row = 0; row < font->height; ++row) {
        for (int column = 0; column < glyph[0]; ++column) {
            int x = left + column, y = bottom - row;
            if (!Bit(glyph, row, column) || x < 0 || x >= kW || y < 0 || y >= kH) continue;
            g_expected[y][x] = (unsigned char)ink;
        }
    }
    return glyph[0];
}

// Compares the whole back buffer with g_expected, naming the first misses.
void CheckPicture(const char* what) {
    ReadBackBuffer(g_actual);
    int misses = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const unsigned char* p = g_actual + (y * kW + x) * 3;
            Rgb got = {p[0], p[1], p[2]};
            Rgb want = kInks[g_expected[y][x]];
            if (got == want) continue;
            if (++misses <= 5) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << got
                              << ", expected " << want;
            }
        }
    }
    EXPECT_EQ(misses, 0) << what;
}

struct RasterPosition {
    float x, y;  // window coordinates, y up
    bool valid;
};
RasterPosition Raster() {
    GLfloat pos[4] = {0, 0, 0, 0};
    GLboolean valid = GL_FALSE;
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    return RasterPosition{pos[0], pos[1], valid == GL_TRUE};
}

GLint Integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool Enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

struct Depths {
    GLint attrib, clientAttrib, projection, modelview;
    bool operator==(const Depths& o) const {
        return attrib == o.attrib && clientAttrib == o.clientAttrib && projection == o.projection &&
               modelview == o.modelview;
    }
};
std::ostream& operator<<(std::ostream& os, const Depths& d) {
    return os << "attrib " << d.attrib << ", client " << d.clientAttrib << ", projection "
              << d.projection << ", modelview " << d.modelview;
}
Depths StackDepths() {
    return Depths{Integer(GL_ATTRIB_STACK_DEPTH), Integer(GL_CLIENT_ATTRIB_STACK_DEPTH),
                  Integer(GL_PROJECTION_STACK_DEPTH), Integer(GL_MODELVIEW_STACK_DEPTH)};
}

void ExpectMatrix(GLenum which, const GLfloat* want, const char* what) {
    GLfloat m[16];
    glGetFloatv(which, m);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m[i], want[i]) << what << " element " << i;
}

const GLenum kUnpack[6] = {GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST,   GL_UNPACK_ROW_LENGTH,
                           GL_UNPACK_SKIP_ROWS,  GL_UNPACK_SKIP_PIXELS, GL_UNPACK_ALIGNMENT};
const GLint kUnpackInOverlay[6] = {0, 0, 0, 0, 0, 1};

std::vector<double> Values(GLenum name, int count) {
    GLfloat v[4] = {0, 0, 0, 0};
    glGetFloatv(name, v);
    return std::vector<double>(v, v + count);
}

void Stipple(GLubyte fill) {
    GLubyte pattern[128];
    memset(pattern, fill, sizeof pattern);
    glPolygonStipple(pattern);
}

// State in the groups that the overlay saves but never sets itself: a value
// the caller holds before the overlay (set(false)) and one it sets in between
// (set(true)).
struct SavedState {
    const char* what;
    void (*set)(bool inBetween);
    std::vector<double> (*get)();
};
const SavedState kSavedStates[] = {
    {"viewport", [](bool b) { b ? glViewport(0, 0, 10, 10) : glViewport(5, 7, 300, 200); },
     [] { return Values(GL_VIEWPORT, 4); }},
    {"polygon stipple", [](bool b) { Stipple(b ? 0x5A : 0xC3); },
     [] {
         GLubyte pattern[128];
         glGetPolygonStipple(pattern);
         return std::vector<double>(pattern, pattern + 128);
     }},
    {"pixel transfer: red scale", [](bool b) { glPixelTransferf(GL_RED_SCALE, b ? 0.25f : 0.5f); },
     [] { return Values(GL_RED_SCALE, 1); }},
    {"pixel zoom", [](bool b) { b ? glPixelZoom(3, 0.5f) : glPixelZoom(2, -1); },
     [] {
         std::vector<double> zoom = Values(GL_ZOOM_X, 1);
         zoom.push_back(Values(GL_ZOOM_Y, 1)[0]);
         return zoom;
     }},
    {"read buffer", [](bool b) { glReadBuffer(b ? GL_BACK : GL_FRONT); },
     [] { return Values(GL_READ_BUFFER, 1); }},
    {"accumulation clear value",
     [](bool b) {
         b ? glClearAccum(0.1f, 0.2f, 0.3f, 0.4f) : glClearAccum(0.5f, 0.25f, 0.125f, 1);
     },
     [] { return Values(GL_ACCUM_CLEAR_VALUE, 4); }},
};

}  // namespace

using OverlayTest = GlWindowTest;

// Each glyph alone, from its own start point on a grid: exactly its table's
// bits, one column right of the start point and yorig rows below the baseline
// (for font 4: one column right, four rows below).
class OverlayGlyphTest : public GlWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(OverlayGlyphTest, EveryPrintableGlyphLandsExactlyItsTableBits) {
    int font = GetParam();
    ExpectNothing();
    BeginOverlay(kW, kH);
    glColor3f(1, 1, 1);
    for (int code = 32; code <= 126; ++code) {
        int i = code - 32;
        int x = 20 + (i % 16) * 38, y = 40 + (i / 16) * 40;
        char text[2] = {(char)code, 0};
        DrawString((float)x, (float)y, font, text);
        ExpectGlyph(font, code, x, y, kInkWhite);
    }
    EndOverlay();
    CheckPicture("printable glyphs");
}

INSTANTIATE_TEST_SUITE_P(SevenFonts, OverlayGlyphTest, ::testing::Range(0, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Font" + std::to_string(info.param);
                         });

TEST_F(OverlayTest, WaitLineStartsItsWAt291AndEndsThePenAt338) {
    ExpectNothing();
    BeginOverlay(kW, kH);
    glColor3f(1, 1, 1);
    DrawString(220, 100, 4, "              WAIT");
    RasterPosition end = Raster();
    EndOverlay();
    EXPECT_TRUE(end.valid);
    EXPECT_FLOAT_EQ(end.x, 338);
    EXPECT_FLOAT_EQ(end.y, kH - 100);

    int pen = 290;
    for (const char* c = "WAIT"; *c; ++c) pen += ExpectGlyph(4, *c, pen, 100, kInkWhite);
    EXPECT_EQ(pen, 338);
    CheckPicture("WAIT");
    // The W's cell, and with it the line's ink, begins at column 291.
    int firstInk = kW;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (g_actual[(y * kW + x) * 3] != 0 && x < firstInk) firstInk = x;
        }
    }
    EXPECT_EQ(firstInk, 291);
}

// Codes without a glyph of their own draw the asterisk and advance by its 7
// pixels; a line feed starts no new line.
TEST_F(OverlayTest, ControlAndLatin1CodesDrawTheAsterisk) {
    struct Case {
        const char* text;
        const char* looksLike;
    };
    const Case cases[] = {
        {"\n", "*"},   {"\t", "*"},   {"\x01", "*"}, {"\x1F", "*"},
        {"\x7F", "*"}, {"\xE9", "*"}, {"\xFF", "*"}, {"A\nA\xC4", "A*A*"},
    };
    ExpectNothing();
    BeginOverlay(kW, kH);
    glColor3f(1, 1, 1);
    int y = 40;
    for (const Case& c : cases) {
        DrawString(30, (float)y, 4, c.text);
        RasterPosition end = Raster();
        int pen = 30;
        for (const char* p = c.looksLike; *p; ++p) pen += ExpectGlyph(4, *p, pen, y, kInkWhite);
        EXPECT_FLOAT_EQ(end.x, (float)pen) << "text " << ::testing::PrintToString(c.text);
        EXPECT_FLOAT_EQ(end.y, (float)(kH - y)) << "text " << ::testing::PrintToString(c.text);
        y += 30;
    }
    EndOverlay();
    CheckPicture("asterisks");
}

// OpenGL drops the bitmaps of a string whose start point is outside the
// client, even where its glyphs would reach into it; a string that starts
// inside is cut at the edge.
TEST_F(OverlayTest, StartPointOutsideTheClientDrawsNothing) {
    struct Case {
        float x, y;
    };
    const Case outside[] = {{-1, 100}, {-0.5f, 200}, {100, kH + 2}, {-1, kH + 1}};
    ExpectNothing();
    BeginOverlay(kW, kH);
    glColor3f(1, 1, 1);
    for (const Case& c : outside) {
        DrawString(c.x, c.y, 4, "WWWW");
        EXPECT_FALSE(Raster().valid) << c.x << ", " << c.y;
    }
    DrawString(630, 300, 4, "WW");
    EXPECT_TRUE(Raster().valid);
    EndOverlay();
    ExpectGlyph(4, 'W', 630, 300, kInkWhite);
    CheckPicture("strings from outside the client");
}

TEST_F(OverlayTest, EachStringTakesTheColourCurrentWhenItBegins) {
    ExpectNothing();
    BeginOverlay(kW, kH);
    glColor3f(1, 0, 0);
    DrawString(50, 60, 4, "HI");
    glColor3f(0, 1, 0);
    DrawString(150, 60, 4, "HI");
    EndOverlay();
    ExpectGlyph(4, 'I', 50 + ExpectGlyph(4, 'H', 50, 60, kInkRed), 60, kInkRed);
    ExpectGlyph(4, 'I', 150 + ExpectGlyph(4, 'H', 150, 60, kInkGreen), 60, kInkGreen);
    CheckPicture("two colours");
}

// An empty string, or a font index outside 0..6, still moves the raster
// position and latches the colour, and draws nothing.
TEST_F(OverlayTest, EmptyStringOrUnknownFontOnlySetsTheRasterPosition) {
    struct Case {
        int font;
        const char* text;
    };
    const Case cases[] = {{4, ""}, {0, ""}, {7, "WAIT"}, {-1, "WAIT"}, {1000, "W"}};
    BeginOverlay(kW, kH);
    float x = 100;
    for (const Case& c : cases) {
        glColor3f(1, 0, 0);
        DrawString(x, 50, c.font, c.text);
        RasterPosition pos = Raster();
        GLfloat colour[4] = {0, 0, 0, 0};
        glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
        EXPECT_TRUE(pos.valid) << "font " << c.font;
        EXPECT_FLOAT_EQ(pos.x, x) << "font " << c.font;
        EXPECT_FLOAT_EQ(pos.y, kH - 50) << "font " << c.font;
        EXPECT_FLOAT_EQ(colour[0], 1) << "font " << c.font;
        EXPECT_FLOAT_EQ(colour[1], 0) << "font " << c.font;
        x += 60;
    }
    EndOverlay();
    ExpectNothing();
    CheckPicture("empty strings and unknown fonts");
}

// Inside the overlay: pixel coordinates, identity model-view, no texturing,
// depth test or lighting, byte-aligned unpacking, and the viewport, stipple,
// pixel-transfer and accumulation state as the caller left them. After it:
// everything as before, whatever the caller changed in between, and the
// matrix mode GL_MODELVIEW.
TEST_F(OverlayTest, StateIsSetInsideAndRestoredAfter) {
    struct Case {
        bool switchesOn;
        GLenum modeBefore;
    };
    const Case cases[] = {{true, GL_PROJECTION}, {false, GL_TEXTURE}, {true, GL_MODELVIEW}};
    const GLenum switches[3] = {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_LIGHTING};
    const GLint unpackBefore[6] = {1, 1, 5, 1, 2, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchesOn ? "switches on" : "switches off");
        SCOPED_TRACE(c.modeBefore);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 3, -4, 5, -6, 7);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(0.25f, 0.5f, 0);
        glRotatef(30, 0, 0, 1);
        GLfloat projectionBefore[16], modelviewBefore[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projectionBefore);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelviewBefore);
        glRasterPos2f(0.1f, 0.2f);
        RasterPosition rasterBefore = Raster();
        glColor4f(0, 1, 0, 1);
        for (GLenum s : switches) c.switchesOn ? glEnable(s) : glDisable(s);
        // The stipple is read through the unpacking: byte-aligned rows here.
        for (int i = 0; i < 6; ++i) glPixelStorei(kUnpack[i], kUnpackInOverlay[i]);
        std::vector<double> savedBefore[std::size(kSavedStates)];
        for (size_t i = 0; i < std::size(kSavedStates); ++i) {
            kSavedStates[i].set(false);
            savedBefore[i] = kSavedStates[i].get();
        }
        for (int i = 0; i < 6; ++i) glPixelStorei(kUnpack[i], unpackBefore[i]);
        glPixelStorei(GL_PACK_ALIGNMENT, 2);
        glMatrixMode(c.modeBefore);
        Depths depthsBefore = StackDepths();

        BeginOverlay(kW, kH);
        Depths inside = StackDepths();
        EXPECT_EQ(inside.attrib, depthsBefore.attrib + 1);
        EXPECT_EQ(inside.clientAttrib, depthsBefore.clientAttrib + 1);
        EXPECT_EQ(inside.projection, depthsBefore.projection + 1);
        EXPECT_EQ(inside.modelview, depthsBefore.modelview + 1);
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
        const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const GLfloat pixelBox[16] = {2.0f / kW, 0, 0,  0, 0,  -2.0f / kH, 0, 0,
                                      0,         0, -1, 0, -1, 1,          0, 1};
        ExpectMatrix(GL_MODELVIEW_MATRIX, identity, "model-view inside");
        ExpectMatrix(GL_PROJECTION_MATRIX, pixelBox, "projection inside");
        for (GLenum s : switches) EXPECT_FALSE(Enabled(s)) << "switch " << s << " inside";
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Integer(kUnpack[i]), kUnpackInOverlay[i]) << "unpack " << kUnpack[i];
        }
        for (size_t i = 0; i < std::size(kSavedStates); ++i) {
            EXPECT_EQ(kSavedStates[i].get(), savedBefore[i]) << kSavedStates[i].what << " inside";
        }
        // What a caller may change in between.
        glColor3f(1, 1, 1);
        DrawString(10, 30, 4, "Frame rate");
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (size_t i = 0; i < std::size(kSavedStates); ++i) {
            kSavedStates[i].set(true);
            EXPECT_NE(kSavedStates[i].get(), savedBefore[i]) << kSavedStates[i].what << " not set";
        }
        EndOverlay();

        EXPECT_EQ(StackDepths(), depthsBefore);
        EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
        ExpectMatrix(GL_PROJECTION_MATRIX, projectionBefore, "projection after");
        ExpectMatrix(GL_MODELVIEW_MATRIX, modelviewBefore, "model-view after");
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_FLOAT_EQ(colour[0], 0);
        EXPECT_FLOAT_EQ(colour[1], 1);
        EXPECT_FLOAT_EQ(colour[2], 0);
        RasterPosition rasterAfter = Raster();
        EXPECT_FLOAT_EQ(rasterAfter.x, rasterBefore.x);
        EXPECT_FLOAT_EQ(rasterAfter.y, rasterBefore.y);
        for (GLenum s : switches) EXPECT_EQ(Enabled(s), c.switchesOn) << "switch " << s;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Integer(kUnpack[i]), unpackBefore[i]) << "unpack " << kUnpack[i];
        }
        EXPECT_EQ(Integer(GL_PACK_ALIGNMENT), 2);
        for (size_t i = 0; i < std::size(kSavedStates); ++i) {
            EXPECT_EQ(kSavedStates[i].get(), savedBefore[i]) << kSavedStates[i].what << " after";
        }
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// A minimised window: glOrtho rejects the empty box and the projection stays
// the identity; the stacks stay balanced and the program's lines show nothing.
TEST_F(OverlayTest, ZeroSizedClientStaysBalancedAndSilent) {
    struct Case {
        int width, height;
    };
    const Case cases[] = {{0, kH}, {kW, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        while (glGetError() != GL_NO_ERROR) {
        }
        Depths before = StackDepths();
        BeginOverlay(c.width, c.height);
        const GLfloat identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        ExpectMatrix(GL_PROJECTION_MATRIX, identity, "projection");
        glColor3f(1, 1, 1);
        DrawString(220, 100, 4, "              WAIT");
        DrawString(10, 20, 4, "Frame rate");
        EndOverlay();
        EXPECT_EQ(StackDepths(), before);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);  // the empty box, once
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    ExpectNothing();
    CheckPicture("zero-sized client");
}

// fontgen: writes the seven constant glyph tables of draw/fonts/ from the X11
// bitmap fonts of Debian's xfonts-base and xfonts-75dpi, read with FreeType.
//
// usage: fontgen FONT_DIR OUT_DIR
//   FONT_DIR holds misc/ and 75dpi/ (normally /usr/share/fonts/X11).
// Exit code: 0 when all seven files are written, 77 when a source font is not
// installed, 1 on any other failure.
//
// The cell of a font is its bounding box over all its glyphs: `height` is the
// box's height and `yorig` its descent. Each glyph's rows are the font's own
// bitmap rows, left-aligned (the glyph's x offset is not applied), placed at
// their height above the bottom of the box. The width byte is the glyph's
// advance, or the program's own width where the program lays its text out
// with a different one; the bitmap is then padded or cut on the right.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

namespace {

const int kExitMissing = 77;
const int kFirstPrintable = 32;
const int kLastPrintable = 126;
const int kPrintableCount = kLastPrintable - kFirstPrintable + 1;
const int kAsterisk = 42;
const int kMaxRows = 64;
const int kMaxWidth = 64;

// The advances with which the program lays out every text line it shows, in
// the 18-pixel Helvetica; codes 32 to 126.
const unsigned char kHelvetica18Widths[kPrintableCount] = {
    5,  6,  6,  10, 10, 16, 13, 4,  6,  6,  7,  10, 5,  11, 5,  5,   // 32..47
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5,  5,  10, 11, 10, 10,  // 48..63
    18, 12, 13, 14, 13, 11, 11, 14, 13, 6,  10, 13, 10, 16, 13, 15,  // 64..79
    12, 15, 12, 13, 12, 13, 14, 18, 13, 14, 12, 5,  5,  5,  9,  10,  // 80..95
    3,  9,  11, 10, 11, 10, 6,  11, 10, 4,  4,  9,  4,  14, 10, 11,  // 96..111
    11, 11, 6,  9,  6,  10, 10, 14, 10, 10, 9,  7,  4,  7,  9,       // 112..126
};

struct FontSource {
    const char* file;             // under FONT_DIR
    const char* package;          // the Debian package that installs it
    const char* name;             // its XLFD name as the program records it
    const char* outFile;          // under OUT_DIR
    const char* record;           // the BitmapFont variable
    const char* prefix;           // of the file's own arrays
    const char* xorig;            // as written into the record
    const unsigned char* widths;  // the program's widths of codes 32..126, or null
};

const FontSource kFonts[] = {
    {"misc/8x13-ISO8859-1.pcf.gz", "xfonts-base",
     "-misc-fixed-medium-r-normal--13-120-75-75-C-80-iso8859-1", "font_fixed_8x13.cpp",
     "g_fontFixed8x13", "g_fixed8x13", "-1.0f", nullptr},
    {"misc/9x15-ISO8859-1.pcf.gz", "xfonts-base",
     "-misc-fixed-medium-r-normal--15-140-75-75-C-90-iso8859-1", "font_fixed_9x15.cpp",
     "g_fontFixed9x15", "g_fixed9x15", "-1.0f", nullptr},
    {"75dpi/helvR10-ISO8859-1.pcf.gz", "xfonts-75dpi",
     "-adobe-helvetica-medium-r-normal--10-100-75-75-p-56-iso8859-1", "font_helvetica_10.cpp",
     "g_fontHelvetica10", "g_helvetica10", "-1.0f", nullptr},
    {"75dpi/helvR12-ISO8859-1.pcf.gz", "xfonts-75dpi",
     "-adobe-helvetica-medium-r-normal--12-120-75-75-p-67-iso8859-1", "font_helvetica_12.cpp",
     "g_fontHelvetica12", "g_helvetica12", "-1.0f", nullptr},
    {"75dpi/helvR18-ISO8859-1.pcf.gz", "xfonts-75dpi",
     "-adobe-helvetica-medium-r-normal--18-180-75-75-p-98-iso8859-1", "font_helvetica_18.cpp",
     "g_fontHelvetica18", "g_helvetica18", "-1.0f", kHelvetica18Widths},
    {"75dpi/timR10-ISO8859-1.pcf.gz", "xfonts-75dpi",
     "-adobe-times-medium-r-normal--10-100-75-75-p-54-iso8859-1", "font_times_roman_10.cpp",
     "g_fontTimesRoman10", "g_timesRoman10", "0.0f", nullptr},
    {"75dpi/timR24-ISO8859-1.pcf.gz", "xfonts-75dpi",
     "-adobe-times-medium-r-normal--24-240-75-75-p-124-iso8859-1", "font_times_roman_24.cpp",
     "g_fontTimesRoman24", "g_timesRoman24", "-1.0f", nullptr},
};

// One glyph as it goes into the table: ink[row][column], row 0 at the bottom.
struct Glyph {
    int width;
    int advance;      // the font's own
    int bitmapWidth;  // the font's own
    bool ink[kMaxRows][kMaxWidth];
};

Glyph g_glyphs[kPrintableCount];
FT_Library g_library = nullptr;

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    size_t at = out.size();
    out.resize(at + (size_t)length + 1);
    vsnprintf(&out[at], (size_t)length + 1, format, again);
    va_end(again);
    out.resize(at + (size_t)length);
}

bool FileExists(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

bool Fail(const char* what, const char* path) {
    fprintf(stderr, "fontgen: %s: %s\n", path, what);
    return false;
}

// Reads the printable glyphs of one font into g_glyphs and its cell.
bool ReadFont(const FontSource& src, const char* path, int* height, int* descent) {
    FT_Face face = nullptr;
    if (FT_New_Face(g_library, path, 0, &face) != 0) return Fail("not a font FreeType reads", path);
    bool ok = false;
    do {
        if (face->num_fixed_sizes != 1 || FT_Select_Size(face, 0) != 0) {
            Fail("not a single-size bitmap font", path);
            break;
        }
        BDF_PropertyRec font;
        if (FT_Get_BDF_Property(face, "FONT", &font) != 0 || font.type != BDF_PROPERTY_TYPE_ATOM ||
            strcasecmp(font.u.atom, src.name) != 0) {
            Fail("FONT property does not name the expected font", path);
            break;
        }
        if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
            Fail("no character map", path);
            break;
        }
        // The bounding box of every glyph of the font, not only the printable
        // ones: the accented capitals reach highest.
        int ascent = -kMaxRows, desc = -kMaxRows;
        bool loaded = true;
        for (FT_Long g = 0; g < face->num_glyphs && loaded; ++g) {
            loaded = FT_Load_Glyph(face, (FT_UInt)g, FT_LOAD_DEFAULT) == 0;
            FT_GlyphSlot slot = face->glyph;
            if (slot->bitmap_top > ascent) ascent = slot->bitmap_top;
            int below = (int)slot->bitmap.rows - slot->bitmap_top;
            if (below > desc) desc = below;
        }
        if (!loaded || ascent + desc <= 0 || ascent + desc > kMaxRows) {
            Fail("glyphs do not load or do not fit", path);
            break;
        }
        *height = ascent + desc;
        *descent = desc;

        bool glyphsOk = true;
        for (int c = kFirstPrintable; c <= kLastPrintable && glyphsOk; ++c) {
            Glyph& glyph = g_glyphs[c - kFirstPrintable];
            memset(&glyph, 0, sizeof glyph);
            FT_UInt index = FT_Get_Char_Index(face, (FT_ULong)c);
            glyphsOk = index != 0 && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0;
            if (!glyphsOk) break;
            FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            glyphsOk = slot->format == FT_GLYPH_FORMAT_BITMAP &&
                       (bitmap.rows == 0 || bitmap.pixel_mode == FT_PIXEL_MODE_MONO) &&
                       (int)bitmap.width <= kMaxWidth;
            if (!glyphsOk) break;
            glyph.advance = (int)(slot->advance.x >> 6);
            glyph.bitmapWidth = (int)bitmap.width;
            glyph.width = src.widths ? src.widths[c - kFirstPrintable] : glyph.advance;
            glyphsOk = glyph.width > 0 && glyph.width <= kMaxWidth;
            // Row i of the bitmap counts from the top; its bottom row lies
            // (rows - top) below the baseline, desc rows being the cell's.
            int bottom = desc - ((int)bitmap.rows - slot->bitmap_top);
            for (int i = 0; i < (int)bitmap.rows && glyphsOk; ++i) {
                const unsigned char* bits = bitmap.buffer + i * bitmap.pitch;
                int row = bottom + (int)bitmap.rows - 1 - i;
                for (int x = 0; x < (int)bitmap.width && x < glyph.width; ++x) {
                    glyph.ink[row][x] = (bits[x / 8] >> (7 - x % 8)) & 1;
                }
            }
        }
        if (!glyphsOk) {
            Fail("a printable glyph is missing or not a one-bit bitmap", path);
            break;
        }
        ok = true;
    } while (false);
    FT_Done_Face(face);
    return ok;
}

std::string GlyphName(const FontSource& src, int code) {
    std::string name;
    Append(name, "%s_%03d", src.prefix, code);
    return name;
}

void WriteGlyph(std::string& out, const FontSource& src, int code, int height) {
    const Glyph& glyph = g_glyphs[code - kFirstPrintable];
    int bytes = (glyph.width + 7) / 8;
    Append(out, "\n// %d '%c': width %d", code, code, glyph.width);
    if (glyph.width != glyph.advance) {
        Append(out, " (the font advances by %d", glyph.advance);
        if (glyph.bitmapWidth > glyph.width) Append(out, ", its bitmap cut on the right");
        Append(out, ")");
    } else if (glyph.bitmapWidth > glyph.width) {
        Append(out, " (a bitmap %d wide, cut on the right)", glyph.bitmapWidth);
    }
    Append(out, "\nstatic const GlyphByte %s[] = {\n    %d,\n", GlyphName(src, code).c_str(),
           glyph.width);
    for (int row = 0; row < height; ++row) {
        out += "    ";
        for (int b = 0; b < bytes; ++b) {
            int value = 0;
            for (int bit = 0; bit < 8; ++bit) {
                int x = b * 8 + bit;
                if (x < glyph.width && glyph.ink[row][x]) value |= 0x80 >> bit;
            }
            Append(out, "0x%02X,%s", value, b + 1 < bytes ? " " : "");
        }
        out += "  // ";
        for (int x = 0; x < glyph.width; ++x) out += glyph.ink[row][x] ? '#' : '.';
        out += '\n';
    }
    out += "};\n";
}

std::string MakeFile(const FontSource& src, int height, int descent) {
    std::string out;
    Append(out,
           "// Generated by tools/fontgen from %s\n"
           "// (Debian package %s, in /usr/share/fonts/X11), read with FreeType.\n"
           "// Do not edit; regenerate with\n"
           "//   cmake --build <build dir> --target fonts\n"
           "//\n"
           "// %s\n"
           "// Cell: %d rows, %d of them below the baseline. Each glyph is its width\n"
           "// (= advance), then %d rows of ceil(width / 8) bytes, bottom row first, so the\n"
           "// picture beside the rows stands upside down.\n"
           "#include \"fonts.h\"\n",
           src.file, src.package, src.name, height, descent, height);
    for (int c = kFirstPrintable; c <= kLastPrintable; ++c) WriteGlyph(out, src, c, height);

    Append(out,
           "\n// Entry k is the glyph of code k + 1. Control codes and codes above 126 show\n"
           "// the asterisk; entry 255 closes the table.\n"
           "static const GlyphByte* const %sGlyphs[256] = {\n",
           src.prefix);
    for (int code = 1; code <= 256; ++code) {
        std::string entry = "nullptr";
        if (code <= 255) {
            bool own = code >= kFirstPrintable && code <= kLastPrintable;
            entry = GlyphName(src, own ? code : kAsterisk);
        }
        Append(out, "%s%s,", (code - 1) % 4 == 0 ? "    " : " ", entry.c_str());
        if (code % 4 == 0)
            Append(out, "  // %d..%d%s\n", code - 3, code == 256 ? 255 : code,
                   code == 256 ? ", end" : "");
    }
    out += "};\n";

    Append(out,
           "\nconst BitmapFont %s = {\n"
           "    \"%s\",\n"
           "    93,\n"
           "    %d,\n"
           "    %sGlyphs,\n"
           "    %s,\n"
           "    %d.0f,\n"
           "};\n",
           src.record, src.name, height, src.prefix, src.xorig, descent);
    return out;
}

bool WriteFile(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return Fail("cannot be written", path.c_str());
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = fclose(f) == 0 && ok;
    return ok || Fail("cannot be written", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fontgen FONT_DIR OUT_DIR\n");
        return 1;
    }
    std::string fontDir = argv[1], outDir = argv[2];
    for (const FontSource& src : kFonts) {
        std::string path = fontDir + "/" + src.file;
        if (!FileExists(path.c_str())) {
            fprintf(stderr, "fontgen: %s is not installed (Debian package %s)\n", path.c_str(),
                    src.package);
            return kExitMissing;
        }
    }
    if (FT_Init_FreeType(&g_library) != 0) {
        fprintf(stderr, "fontgen: FreeType does not start\n");
        return 1;
    }
    bool ok = true;
    for (const FontSource& src : kFonts) {
        std::string path = fontDir + "/" + src.file;
        int height = 0, descent = 0;
        ok = ReadFont(src, path.c_str(), &height, &descent) &&
             WriteFile(outDir + "/" + src.outFile, MakeFile(src, height, descent));
        if (!ok) break;
    }
    FT_Done_FreeType(g_library);
    return ok ? 0 : 1;
}

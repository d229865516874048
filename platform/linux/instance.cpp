// The module's instance handle and its resources: the application icon, the
// standard arrow and the black brush, as tokens that the layer recognises.
#include "instance.h"

#include "app_icon.h"
#include "resource.h"

namespace {

char g_instanceToken;
char g_appIconToken;
char g_arrowCursorToken;
char g_blackBrushToken;

// Decoded on first use and kept: Windows shares an icon among all who
// load it.
SDL_Surface* g_appIconSurface = nullptr;
bool g_appIconLoaded = false;

}  // namespace

HINSTANCE LinuxInstance() { return (HINSTANCE)&g_instanceToken; }

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance != LinuxInstance() || name != MAKEINTRESOURCEA(IDI_QUORLIN)) return nullptr;
    if (!g_appIconLoaded) {
        g_appIconSurface = LinuxCreateAppIcon();
        g_appIconLoaded = true;
    }
    return g_appIconSurface ? (HICON)&g_appIconToken : nullptr;
}

SDL_Surface* LinuxIconSurface(HICON icon) {
    return icon && icon == (HICON)&g_appIconToken ? g_appIconSurface : nullptr;
}

// SDL's default cursor is the arrow.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    return !instance && name == IDC_ARROW ? (HCURSOR)&g_arrowCursorToken : nullptr;
}

HGDIOBJ GetStockObject(int object) {
    return object == BLACK_BRUSH ? (HGDIOBJ)&g_blackBrushToken : nullptr;
}

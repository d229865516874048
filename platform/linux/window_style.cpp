// Sizes and positions are the outer rectangle, frame included, as the program
// gives them; SDL's are the client area's. The frame is what the window
// manager reports (SDL_GetWindowBordersSize); without a window manager there
// is none and the two rectangles are the same.
#include "window_style.h"

#include "settle.h"
#include "window_create.h"
#include "window_record.h"
#include "x11_query.h"

namespace {

// How long a window manager that sends nothing at all may take to frame,
// unframe or size the window.
const Uint32 kManagerWaitMs = 500;

struct Frame {
    int top, left, bottom, right;
    bool operator==(const Frame& o) const {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }
};

bool g_borderedFrameKnown = false;
Frame g_borderedFrame = {0, 0, 0, 0};
bool g_stylePending = false;
bool g_placed = false;
int g_placeX = 0, g_placeY = 0, g_placeWidth = 0, g_placeHeight = 0;

// A manager answers a request for a rectangle with configures of the
// window, also where it keeps a placement of its own (a tiling manager,
// Weston's). It may take a few steps (a new frame, then the size): a wait
// ends once the window is as asked, or once the answers since `since` have
// paused for kAnswersPauseMs; the window then keeps what it was given,
// which is reported as a user's resize is.
const Uint32 kAnswersPauseMs = 50;
unsigned g_answersSince = 0;
unsigned g_answersSeen = 0;
Uint32 g_lastAnswerAt = 0;
bool (*g_asked)() = nullptr;

bool AskedOrAnswered() {
    if (g_asked()) return true;
    Uint32 now = SDL_GetTicks();
    if (g_windowManagerAnswers != g_answersSeen) {
        g_answersSeen = g_windowManagerAnswers;
        g_lastAnswerAt = now;
    }
    return g_answersSeen != g_answersSince && now - g_lastAnswerAt >= kAnswersPauseMs;
}

bool SettleForAnswer(bool (*asked)(), unsigned since) {
    g_asked = asked;
    g_answersSince = since;
    g_answersSeen = since;
    LinuxSettleUntil(AskedOrAnswered, kManagerWaitMs);
    return asked();
}

// A manager that lists no frame extents among what it supports (i3,
// Weston's) never tells a frame: no wait for one. One that lists them tells
// every frame it puts on.
bool FrameIsTold() { return g_windowManaged && g_windowFrameTold; }

Frame SdlFrame() {
    Frame frame = {0, 0, 0, 0};
    SDL_GetWindowBordersSize(g_sdlWindow, &frame.top, &frame.left, &frame.bottom, &frame.right);
    return frame;
}

bool HasFrame() { return !(SdlFrame() == Frame{0, 0, 0, 0}); }

bool IsFullscreen() { return (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_FULLSCREEN) != 0; }
bool IsShown() { return (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_HIDDEN) == 0; }
bool NotFullscreenOnServer() { return !LinuxServerSaysFullscreen(g_sdlWindow); }
bool IsNotMaximized() { return (SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_MAXIMIZED) == 0; }

// The frame that the window's style gets: none for a popup or without a
// manager, the manager's bordered frame otherwise.
Frame ExpectedFrame() {
    Frame none = {0, 0, 0, 0};
    if (!g_windowManaged || !LinuxIsBordered(g_windowStyle)) return none;
    return g_borderedFrameKnown ? g_borderedFrame : SdlFrame();
}

bool SdlHasStyle() {
    Uint32 flags = SDL_GetWindowFlags(g_sdlWindow);
    bool bordered = (flags & SDL_WINDOW_BORDERLESS) == 0;
    bool resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    return bordered == LinuxIsBordered(g_windowStyle) &&
           resizable == LinuxIsResizable(g_windowStyle);
}

enum Restyle { kRestyleNone, kRestyleDone, kRestyleWaits };

// SDL changes neither of a full-screen window, and waits for a shown window
// that is off the screen (minimised) to be on it again before it changes
// the frame: then the change waits.
Restyle ApplyStyle() {
    if (SdlHasStyle()) {
        g_stylePending = false;
        return kRestyleNone;
    }
    if (IsFullscreen() || (IsShown() && !LinuxWindowViewable(g_sdlWindow))) {
        g_stylePending = true;
        return kRestyleWaits;
    }
    g_stylePending = false;
    // Back to back, sizing first: the manager frames a resizable window
    // differently, and then puts on the final frame at once.
    SDL_SetWindowResizable(g_sdlWindow, LinuxIsResizable(g_windowStyle) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowBordered(g_sdlWindow, LinuxIsBordered(g_windowStyle) ? SDL_TRUE : SDL_FALSE);
    return kRestyleDone;
}

Frame g_wantFrame = {0, 0, 0, 0};
int g_wantWidth = 0, g_wantHeight = 0;

// SDL moves the client by the frame it has: the manager's frame for the
// new style must have come before the window is placed.
bool HasWantedFrame() { return SdlFrame() == g_wantFrame; }

bool IsAsWanted() {
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(g_sdlWindow, &width, &height);
    SDL_GetWindowPosition(g_sdlWindow, &x, &y);
    bool placed = g_windowPlacedByManager ||
                  (x == g_placeX + g_wantFrame.left && y == g_placeY + g_wantFrame.top);
    return HasWantedFrame() && width == g_wantWidth && height == g_wantHeight && placed;
}

// A window that has left full screen is out of it on the server too, and
// one in full screen in it: KWin now and then puts a window that has just
// left it back into full screen by itself, or leaves a request for it
// unanswered. Asked of the server, and corrected once; says whether it was.
bool LeaveStrayFullscreen() {
    if (!g_windowManaged || IsFullscreen() || !IsShown() || g_windowMinimized) return false;
    if (!LinuxServerSaysFullscreen(g_sdlWindow)) return false;
    unsigned since = g_windowManagerAnswers;
    LinuxRequestFullscreenState(g_sdlWindow, false);
    SettleForAnswer(NotFullscreenOnServer, since);
    return true;
}

// Whether the manager mapped the window somewhere else than it was created
// (a tiling manager, Weston's): such a manager keeps placing it itself, and
// a request's position is not waited for.
bool g_placementNoted = false;

void NotePlacement(int x, int y) {
    if (g_placementNoted || !g_windowManaged || !IsShown() || g_windowMinimized) return;
    g_placementNoted = true;
    Frame frame = SdlFrame();
    int clientX = 0, clientY = 0;
    SDL_GetWindowPosition(g_sdlWindow, &clientX, &clientY);
    g_windowPlacedByManager = clientX - frame.left != x || clientY - frame.top != y;
}

// Where the last request to the manager put the window's outer corner.
int g_requestX = 0, g_requestY = 0;

// Under a manager the request goes to the X server directly, size and
// position in one: SDL's own calls each poll for the manager's answer in
// steps of 10 ms, where the wait that follows them wakes on it. The
// position asked of a manager is the frame's corner (the window's gravity
// is north-west): requestX, requestY.
void SetClientRect(const Frame& frame, bool managed, int requestX, int requestY) {
    int clientWidth = g_placeWidth - frame.left - frame.right;
    int clientHeight = g_placeHeight - frame.top - frame.bottom;
    g_wantFrame = frame;
    g_wantWidth = clientWidth > 0 ? clientWidth : 1;
    g_wantHeight = clientHeight > 0 ? clientHeight : 1;
    int clientX = g_placeX + frame.left, clientY = g_placeY + frame.top;
    // Without a manager SDL's record is the server's: a window already
    // where it is asked to be needs no request, nor SDL's round trips.
    if (!g_windowManaged && IsAsWanted()) return;
    if (managed) {
        g_requestX = requestX;
        g_requestY = requestY;
        if (LinuxRequestGeometry(g_sdlWindow, requestX, requestY, g_wantWidth, g_wantHeight,
                                 !LinuxIsResizable(g_windowStyle))) {
            return;
        }
    }
    SDL_SetWindowSize(g_sdlWindow, g_wantWidth, g_wantHeight);
    // SDL places the client area and moves the frame with it.
    SDL_SetWindowPosition(g_sdlWindow, clientX, clientY);
}

}  // namespace

void LinuxNoteWindowManager(bool present) {
    g_windowManaged = present;
    g_windowFrameTold = present && LinuxManagerTellsFrames(g_sdlWindow);
    g_windowPlacedByManager = false;
    g_placementNoted = false;
    // The manager's answers count from the first show on.
    g_windowManagerAnswers = 0;
}

void LinuxLearnFrame() {
    if (!g_windowManaged || g_borderedFrameKnown || !LinuxIsBordered(g_windowStyle)) return;
    if (!IsShown() || IsFullscreen() || g_windowMinimized) return;
    if (!FrameIsTold() || LinuxSettleUntil(HasFrame, kManagerWaitMs)) {
        g_borderedFrame = SdlFrame();
        g_borderedFrameKnown = true;
    }
}

void LinuxPlaceWindow(int x, int y, int width, int height) {
    if (!g_sdlWindow) return;
    g_placed = true;
    g_placeX = x;
    g_placeY = y;
    g_placeWidth = width;
    g_placeHeight = height;
    // A maximised window takes a size of its own only once it is restored.
    if (!IsNotMaximized()) {
        unsigned since = g_windowManagerAnswers;
        SDL_RestoreWindow(g_sdlWindow);
        SettleForAnswer(IsNotMaximized, since);
    }
    NotePlacement(x, y);
    LeaveStrayFullscreen();
    Restyle restyle = ApplyStyle();
    if (IsFullscreen()) {
        LinuxReportCurrentSize();
        return;
    }
    bool managed = g_windowManaged && restyle != kRestyleWaits && IsShown() && !g_windowMinimized;
    if (managed && restyle == kRestyleDone) {
        LinuxLearnFrame();
        g_wantFrame = ExpectedFrame();
        if (FrameIsTold()) LinuxSettleUntil(HasWantedFrame, kManagerWaitMs);
    }
    unsigned since = g_windowManagerAnswers;
    // The manager puts the frame it gives the new style at the corner asked
    // for, whatever frame the window has while the request travels.
    SetClientRect(ExpectedFrame(), managed, g_placeX, g_placeY);
    if (managed && !SettleForAnswer(IsAsWanted, since)) {
        // The manager framed or placed it otherwise than asked: once more,
        // from what the server reports now. Once the client has the size
        // asked for, the request has been taken, and where the client
        // went shows how far the manager's idea of the corner is off.
        // A manager that gave a size of its own, or no answer, keeps it.
        Frame now = SdlFrame();
        int width = 0, height = 0, x = 0, y = 0;
        SDL_GetWindowSize(g_sdlWindow, &width, &height);
        SDL_GetWindowPosition(g_sdlWindow, &x, &y);
        bool taken = width == g_wantWidth && height == g_wantHeight;
        bool placeOff = taken && HasWantedFrame() && !g_windowPlacedByManager;
        if (!HasWantedFrame() || placeOff) {
            int offX = placeOff ? g_placeX + now.left - x : 0;
            int offY = placeOff ? g_placeY + now.top - y : 0;
            since = g_windowManagerAnswers;
            SetClientRect(now, managed, g_requestX + offX, g_requestY + offY);
            SettleForAnswer(IsAsWanted, since);
        }
    }
    if (managed && LeaveStrayFullscreen()) {
        since = g_windowManagerAnswers;
        SetClientRect(ExpectedFrame(), managed, g_placeX, g_placeY);
        SettleForAnswer(IsAsWanted, since);
    }
    LinuxReportCurrentSize();
}

void LinuxEnsureFullscreenOnServer(bool (*done)()) {
    if (!g_sdlWindow || !g_windowManaged || !IsFullscreen() || g_windowMinimized) return;
    if (LinuxServerSaysFullscreen(g_sdlWindow)) return;
    unsigned since = g_windowManagerAnswers;
    LinuxRequestFullscreenState(g_sdlWindow, true);
    SettleForAnswer(done, since);
}

bool LinuxSettleForManager(bool (*done)(), unsigned since) {
    if (!g_windowManaged) return LinuxSettleUntil(done, kManagerWaitMs);
    return SettleForAnswer(done, since);
}

void LinuxMarkStylePending() { g_stylePending = true; }

void LinuxUnframeForFullscreen() {
    if (!g_sdlWindow || !g_windowManaged || IsFullscreen() || g_windowMinimized) return;
    if ((SDL_GetWindowFlags(g_sdlWindow) & SDL_WINDOW_BORDERLESS) != 0) return;
    // SDL waits on a shown window until it is viewable: not for one off the screen.
    if (IsShown() && !LinuxWindowViewable(g_sdlWindow)) return;
    // The manager takes the property before the full-screen request that
    // follows it on the same connection: no wait for its answer.
    SDL_SetWindowBordered(g_sdlWindow, SDL_FALSE);
    g_windowUnframedForFullscreen = true;
    // The style in force comes back out of full screen, whatever follows.
    g_stylePending = true;
}

void LinuxReframeAfterFullscreen() {
    if (!g_sdlWindow || !g_windowUnframedForFullscreen) return;
    g_windowUnframedForFullscreen = false;
    // SDL leaves a full-screen window's decorations alone: asked directly.
    LinuxRequestDecorations(g_sdlWindow, true);
}

void LinuxApplyPendingStyle() {
    if (!g_stylePending || !g_sdlWindow || g_windowMinimized || IsFullscreen()) return;
    if (IsShown() && !LinuxWindowViewable(g_sdlWindow)) return;
    g_stylePending = false;
    if (g_placed) {
        LinuxPlaceWindow(g_placeX, g_placeY, g_placeWidth, g_placeHeight);
    } else {
        ApplyStyle();
    }
}

void LinuxResetWindowStyle() {
    g_borderedFrameKnown = false;
    g_stylePending = false;
    g_placed = false;
}

// ---- The calls ---------------------------------------------------------------------

// The new style reaches the window with the SetWindowPos that follows it,
// as a frame change does on the platform.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (!LinuxIsWindow(hwnd) || index != GWL_STYLE) return 0;
    bool visible = IsShown();
    LONG previous = g_windowStyle | (visible ? WS_VISIBLE : 0);
    g_windowStyle = value & ~WS_VISIBLE;
    g_stylePending = true;
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT) {
    if (!LinuxIsWindow(hwnd)) return FALSE;
    LinuxPlaceWindow(x, y, width, height);
    LinuxTakeFocusUnmanaged();  // placing activates the window on the platform
    if (after == HWND_TOP) SDL_RaiseWindow(g_sdlWindow);
    return TRUE;
}

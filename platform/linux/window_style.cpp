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
    if (g_window.managerAnswers != g_answersSeen) {
        g_answersSeen = g_window.managerAnswers;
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
bool FrameIsTold() { return g_window.managed && g_window.frameTold; }

LinuxFrame SdlFrame() {
    LinuxFrame frame = {0, 0, 0, 0};
    SDL_GetWindowBordersSize(g_window.sdl, &frame.top, &frame.left, &frame.bottom, &frame.right);
    return frame;
}

bool HasFrame() { return !(SdlFrame() == LinuxFrame{0, 0, 0, 0}); }

// A manager that tells frames may tell one of no width (herbstluftwm's
// tiles): the frame is known once told, whatever its widths.
bool FrameTold() { return HasFrame() || LinuxFrameExtentsSet(g_window.sdl); }

bool IsFullscreen() { return (SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_FULLSCREEN) != 0; }
bool IsShown() { return (SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_HIDDEN) == 0; }
bool NotFullscreenOnServer() { return !LinuxServerSaysFullscreen(g_window.sdl); }
bool IsNotMaximized() { return (SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_MAXIMIZED) == 0; }

// The frame that the window's style gets: none for a popup or without a
// manager, the manager's bordered frame otherwise.
LinuxFrame ExpectedFrame() {
    LinuxFrame none = {0, 0, 0, 0};
    if (!g_window.managed || !LinuxIsBordered(g_window.style)) return none;
    return g_window.borderedFrameKnown ? g_window.borderedFrame : SdlFrame();
}

bool SdlHasStyle() {
    Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
    bool bordered = (flags & SDL_WINDOW_BORDERLESS) == 0;
    bool resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    return bordered == LinuxIsBordered(g_window.style) &&
           resizable == LinuxIsResizable(g_window.style);
}

enum Restyle { kRestyleNone, kRestyleDone, kRestyleWaits };

// SDL changes neither of a full-screen window, and waits for a shown window
// that is off the screen (minimised) to be on it again before it changes
// the frame: then the change waits.
Restyle ApplyStyle() {
    if (SdlHasStyle()) {
        g_window.stylePending = false;
        return kRestyleNone;
    }
    if (IsFullscreen() || (IsShown() && !LinuxWindowViewable(g_window.sdl))) {
        g_window.stylePending = true;
        return kRestyleWaits;
    }
    g_window.stylePending = false;
    // Back to back, sizing first: the manager frames a resizable window
    // differently, and then puts on the final frame at once.
    SDL_SetWindowResizable(g_window.sdl, LinuxIsResizable(g_window.style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowBordered(g_window.sdl, LinuxIsBordered(g_window.style) ? SDL_TRUE : SDL_FALSE);
    return kRestyleDone;
}

// SDL moves the client by the frame it has: the manager's frame for the
// new style must have come before the window is placed.
bool HasWantedFrame() { return SdlFrame() == g_window.wantFrame; }

bool IsAsWanted() {
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(g_window.sdl, &width, &height);
    SDL_GetWindowPosition(g_window.sdl, &x, &y);
    bool placed = g_window.placedByManager || (x == g_window.placeX + g_window.wantFrame.left &&
                                               y == g_window.placeY + g_window.wantFrame.top);
    return HasWantedFrame() && width == g_window.wantWidth && height == g_window.wantHeight &&
           placed;
}

// A window that has left full screen is out of it on the server too, and
// one in full screen in it: KWin now and then puts a window that has just
// left it back into full screen by itself, or leaves a request for it
// unanswered. Asked of the server, and corrected once; says whether it was.
bool LeaveStrayFullscreen() {
    if (!g_window.managed || IsFullscreen() || !IsShown() || g_window.minimized) return false;
    if (!LinuxServerSaysFullscreen(g_window.sdl)) return false;
    unsigned since = g_window.managerAnswers;
    LinuxRequestFullscreenState(g_window.sdl, false);
    SettleForAnswer(NotFullscreenOnServer, since);
    return true;
}

// Whether the manager mapped the window somewhere else than it was created
// (a tiling manager, Weston's): such a manager keeps placing it itself, and
// a request's position is not waited for.
void NotePlacement(int x, int y) {
    if (g_window.placementNoted || !g_window.managed || !IsShown() || g_window.minimized) return;
    g_window.placementNoted = true;
    LinuxFrame frame = SdlFrame();
    int clientX = 0, clientY = 0;
    SDL_GetWindowPosition(g_window.sdl, &clientX, &clientY);
    g_window.placedByManager = clientX - frame.left != x || clientY - frame.top != y;
}

// Under a manager the request goes to the X server directly, size and
// position in one: SDL's own calls each poll for the manager's answer in
// steps of 10 ms, where the wait that follows them wakes on it. The
// position asked of a manager is the frame's corner (the window's gravity
// is north-west): requestX, requestY.
void SetClientRect(const LinuxFrame& frame, bool managed, int requestX, int requestY) {
    int clientWidth = g_window.placeWidth - frame.left - frame.right;
    int clientHeight = g_window.placeHeight - frame.top - frame.bottom;
    g_window.wantFrame = frame;
    g_window.wantWidth = clientWidth > 0 ? clientWidth : 1;
    g_window.wantHeight = clientHeight > 0 ? clientHeight : 1;
    int clientX = g_window.placeX + frame.left, clientY = g_window.placeY + frame.top;
    // Without a manager SDL's record is the server's: a window already
    // where it is asked to be needs no request, nor SDL's round trips.
    if (!g_window.managed && IsAsWanted()) return;
    if (managed) {
        g_window.requestX = requestX;
        g_window.requestY = requestY;
        if (LinuxRequestGeometry(g_window.sdl, requestX, requestY, g_window.wantWidth,
                                 g_window.wantHeight, !LinuxIsResizable(g_window.style))) {
            return;
        }
    }
    SDL_SetWindowSize(g_window.sdl, g_window.wantWidth, g_window.wantHeight);
    // SDL places the client area and moves the frame with it.
    SDL_SetWindowPosition(g_window.sdl, clientX, clientY);
}

// A manager that finishes the leave of full screen before it takes up any
// request (Sway: until the window has been drawn at its tile, or for 200
// ms) answers a configure request that comes meanwhile with the rectangle
// from before the leave, and nothing follows once the leave is done. The
// window then still covers the screen, and a request repeated while the
// manager is still busy changes nothing and so gets no answer: asked again
// after each pause of the answers' length, until the answer is another
// rectangle or the manager's time is up. Only where the manager gave the
// window another size after the leave: a window that has the full-screen
// rectangle as its own place (no frame, at the corner, the mode's size) is
// left alone.
bool HasFullscreenRect() {
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(g_window.sdl, &width, &height);
    SDL_GetWindowPosition(g_window.sdl, &x, &y);
    return x == 0 && y == 0 && width == g_window.fullscreenWidth &&
           height == g_window.fullscreenHeight;
}

bool HasLeftFullscreenRect() { return !HasFullscreenRect(); }

void AskAgainAfterStaleLeave(bool managed) {
    if (!g_window.leavingFullscreen || !managed || IsFullscreen()) return;
    g_window.leavingFullscreen = false;
    Uint32 start = SDL_GetTicks();
    while (HasFullscreenRect() && g_window.leaveAnsweredOtherwise &&
           SDL_GetTicks() - start < kManagerWaitMs) {
        SetClientRect(ExpectedFrame(), managed, g_window.placeX, g_window.placeY);
        LinuxSettleUntil(HasLeftFullscreenRect, kAnswersPauseMs);
    }
}

}  // namespace

void LinuxNoteWindowManager(bool present) {
    g_window.managed = present;
    g_window.frameTold = present && LinuxManagerTellsFrames(g_window.sdl);
    g_window.placedByManager = false;
    g_window.placementNoted = false;
    // The manager's answers count from the first show on.
    g_window.managerAnswers = 0;
}

void LinuxLearnFrame() {
    if (!g_window.managed || g_window.borderedFrameKnown || !LinuxIsBordered(g_window.style))
        return;
    if (!IsShown() || IsFullscreen() || g_window.minimized) return;
    if (!FrameIsTold() || LinuxSettleUntil(FrameTold, kManagerWaitMs)) {
        g_window.borderedFrame = SdlFrame();
        g_window.borderedFrameKnown = true;
    }
}

void LinuxPlaceWindow(int x, int y, int width, int height) {
    if (!g_window.sdl) return;
    g_window.placed = true;
    g_window.placeX = x;
    g_window.placeY = y;
    g_window.placeWidth = width;
    g_window.placeHeight = height;
    // A maximised window takes a size of its own only once it is restored
    // (pekwm maximises the window on each leave of full screen). Asked of
    // the manager directly, and waited for within the manager's limit.
    if (!IsNotMaximized()) {
        unsigned since = g_window.managerAnswers;
        LinuxRequestUnmaximize(g_window.sdl);
        SettleForAnswer(IsNotMaximized, since);
    }
    NotePlacement(x, y);
    LeaveStrayFullscreen();
    Restyle restyle = ApplyStyle();
    if (IsFullscreen()) {
        LinuxReportCurrentSize();
        return;
    }
    bool managed = g_window.managed && restyle != kRestyleWaits && IsShown() && !g_window.minimized;
    if (managed && restyle == kRestyleDone) {
        LinuxLearnFrame();
        g_window.wantFrame = ExpectedFrame();
        if (FrameIsTold()) LinuxSettleUntil(HasWantedFrame, kManagerWaitMs);
    }
    unsigned since = g_window.managerAnswers;
    // The manager puts the frame it gives the new style at the corner asked
    // for, whatever frame the window has while the request travels.
    SetClientRect(ExpectedFrame(), managed, g_window.placeX, g_window.placeY);
    if (managed && !SettleForAnswer(IsAsWanted, since)) {
        // The manager framed or placed it otherwise than asked: once more,
        // from what the server reports now. Once the client has the size
        // asked for, the request has been taken, and where the client
        // went shows how far the manager's idea of the corner is off.
        // A manager that gave a size of its own, or no answer, keeps it.
        LinuxFrame now = SdlFrame();
        int width = 0, height = 0, x = 0, y = 0;
        SDL_GetWindowSize(g_window.sdl, &width, &height);
        SDL_GetWindowPosition(g_window.sdl, &x, &y);
        bool taken = width == g_window.wantWidth && height == g_window.wantHeight;
        bool placeOff = taken && HasWantedFrame() && !g_window.placedByManager;
        if (!HasWantedFrame() || placeOff) {
            int offX = placeOff ? g_window.placeX + now.left - x : 0;
            int offY = placeOff ? g_window.placeY + now.top - y : 0;
            since = g_window.managerAnswers;
            SetClientRect(now, managed, g_window.requestX + offX, g_window.requestY + offY);
            SettleForAnswer(IsAsWanted, since);
        }
    }
    if (managed && LeaveStrayFullscreen()) {
        since = g_window.managerAnswers;
        SetClientRect(ExpectedFrame(), managed, g_window.placeX, g_window.placeY);
        SettleForAnswer(IsAsWanted, since);
    }
    AskAgainAfterStaleLeave(managed);
    LinuxReportCurrentSize();
}

namespace {

bool IsMapped() { return LinuxWindowMapped(g_window.sdl); }

// A manager may unmap the window while it changes its frame and state, and
// lose it (pekwm, now and then, when full screen is asked of a window it has
// just maximised): the window stays unmapped in its normal state, and a new
// request to map it goes unanswered. Withdrawn and mapped afresh, it is
// managed again. SDL takes every unmap for a minimise: the server's
// WM_STATE tells a window that is iconic from one that is lost.
void RemapLostWindow() {
    if (IsMapped() || LinuxSettleUntil(IsMapped, kAnswersPauseMs)) return;
    if (LinuxWindowIconic(g_window.sdl)) return;
    if (LinuxRemapAfresh(g_window.sdl)) LinuxSettleUntil(IsMapped, kManagerWaitMs);
}

}  // namespace

void LinuxEnsureFullscreenOnServer(bool (*done)()) {
    if (!g_window.sdl || !g_window.managed || !IsFullscreen()) return;
    RemapLostWindow();
    if (g_window.minimized) return;
    if (LinuxServerSaysFullscreen(g_window.sdl)) {
        g_window.fullscreenGranted = true;
        return;
    }
    unsigned since = g_window.managerAnswers;
    LinuxRequestFullscreenState(g_window.sdl, true);
    SettleForAnswer(done, since);
}

bool LinuxSettleForManager(bool (*done)(), unsigned since) {
    if (!g_window.managed) return LinuxSettleUntil(done, kManagerWaitMs);
    return SettleForAnswer(done, since);
}

void LinuxUnframeForFullscreen() {
    if (!g_window.sdl || !g_window.managed || IsFullscreen() || g_window.minimized) return;
    if ((SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_BORDERLESS) != 0) return;
    // SDL waits on a shown window until it is viewable: not for one off the screen.
    if (IsShown() && !LinuxWindowViewable(g_window.sdl)) return;
    // The manager takes the property before the full-screen request that
    // follows it on the same connection: no wait for its answer.
    SDL_SetWindowBordered(g_window.sdl, SDL_FALSE);
    g_window.unframedForFullscreen = true;
    // The style in force comes back out of full screen, whatever follows.
    g_window.stylePending = true;
}

void LinuxNoteFullscreenLeave() {
    if (!g_window.sdl || !IsFullscreen()) return;
    g_window.leavingFullscreen = true;
    g_window.leaveAnsweredOtherwise = false;
    SDL_GetWindowSize(g_window.sdl, &g_window.fullscreenWidth, &g_window.fullscreenHeight);
}

void LinuxReframeAfterFullscreen() {
    if (!g_window.sdl || !g_window.unframedForFullscreen) return;
    g_window.unframedForFullscreen = false;
    // SDL leaves a full-screen window's decorations alone: asked directly.
    LinuxRequestDecorations(g_window.sdl, true);
}

void LinuxApplyPendingStyle() {
    if (!g_window.stylePending || !g_window.sdl || g_window.minimized || IsFullscreen()) return;
    if (IsShown() && !LinuxWindowViewable(g_window.sdl)) return;
    g_window.stylePending = false;
    if (g_window.placed) {
        LinuxPlaceWindow(g_window.placeX, g_window.placeY, g_window.placeWidth,
                         g_window.placeHeight);
    } else {
        ApplyStyle();
    }
}

// ---- The calls ---------------------------------------------------------------------

// The new style reaches the window with the SetWindowPos that follows it,
// as a frame change does on the platform.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (!LinuxIsWindow(hwnd) || index != GWL_STYLE) return 0;
    bool visible = IsShown();
    LONG previous = g_window.style | (visible ? WS_VISIBLE : 0);
    g_window.style = value & ~WS_VISIBLE;
    g_window.stylePending = true;
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT) {
    if (!LinuxIsWindow(hwnd)) return FALSE;
    LinuxPlaceWindow(x, y, width, height);
    LinuxTakeFocusUnmanaged();  // placing activates the window on the platform
    if (after == HWND_TOP) SDL_RaiseWindow(g_window.sdl);
    return TRUE;
}

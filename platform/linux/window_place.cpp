// Sizes and positions are the outer rectangle, frame included, as the program
// gives them; SDL's are the client area's. The frame is what the window
// manager reports (SDL_GetWindowBordersSize); without a window manager there
// is none and the two rectangles are the same.
//
// The corrections, each applied in Correct() alone (but the last, noted at
// each placing), and what the X server shows that calls for it (never the
// manager's name):
// - kUnmaximize: the window is maximised (_NET_WM_STATE's MAXIMIZED_*, as
//   SDL reads it) when it is to be placed: pekwm marks it so on each leave.
// - kLeaveStrayFullscreen: a windowed window whose _NET_WM_STATE holds
//   full screen: KWin now and then puts it back by itself, or leaves a
//   request to leave unanswered.
// - kReplaceByOffset: after a placing request the client is where the frame
//   widths put it, but the frame's corner is not where asked (Fluxbox,
//   xfwm4, metacity now and then put it back shifted by the frame).
// - kAskAgainAfterStaleLeave: after a leave the window still has the
//   full-screen rectangle though the manager has configured another size
//   since (Sway answers with the rectangle from before the leave).
// - kRemapLostWindow: in full screen the window is unmapped and WM_STATE
//   is not iconic (pekwm, now and then, loses it): at the enter, and
//   whenever the server tells of the window's unmap while full screen lasts
//   (pekwm's unmap may come after the enter is done), a few times at most
//   per switch.
// - kAskFullscreenAgain: once the enter has been answered, _NET_WM_STATE
//   does not hold full screen.
// - kFitToMode: the full-screen window's size is not the mode's where RandR
//   really changed the mode (Blackbox and herbstluftwm size it to the
//   screen as it was before): at the enter, and whenever the manager
//   configures the window otherwise while full screen lasts (Blackbox's
//   late configure to the screen it knew, after its answers paused), once
//   per switch.
// - kAskFullscreenBack: in full screen, _NET_WM_STATE held full screen and
//   no longer does (KWin, a moment after the mode changed).
// - kUnmanageForMode: after kFitToMode, the full-screen window's size is
//   still not the mode's (herbstluftwm keeps the monitor it knew before the
//   change), or the manager sized it otherwise once more: the window is
//   taken from the manager, as for kTakeFromManager.
// - kTakeFromManager: no manager names itself (no _NET_SUPPORTING_WM_CHECK)
//   but a client holds the root's substructure (twm): the manager frames the
//   window and knows no full screen.
// - kHoldTakenWindow: in full screen, the window taken from the manager is
//   configured elsewhere than the mode's rectangle at the corner (a manager
//   that lags behind acts on a request from before it let go, and moves
//   the window to its tile): put back, a few times at most per switch.
// - kFrameFromGeometry: no manager names itself, but the window's parent is
//   not the root (twm's frame): the frame is the frame window's geometry
//   around the client, and the window is placed as under a manager.
#include "window_place.h"

#include "randr_mode.h"
#include "settle.h"
#include "window_manager.h"
#include "window_record.h"
#include "x11_server.h"

namespace {

enum PlaceState { kWindowed, kEntering, kFullscreen, kLeaving };

enum Correction {
    kUnmaximize,
    kLeaveStrayFullscreen,
    kReplaceByOffset,
    kAskAgainAfterStaleLeave,
    kRemapLostWindow,
    kAskFullscreenAgain,
    kFitToMode,
    kAskFullscreenBack,
    kTakeFromManager,
    kUnmanageForMode,
    kHoldTakenWindow,
};

// The whole of the model's state; LinuxPlaceNewWindow starts it afresh.
struct Place {
    PlaceState state;
    LONG style;         // GWL_STYLE as last set, without WS_VISIBLE
    bool stylePending;  // that style waits to be given to the SDL window

    // Of the window manager, asked when the window is first shown:
    bool managed;    // a window manager frames it
    bool frameTold;  // it tells the frames it puts on (_NET_FRAME_EXTENTS)
    // It mapped the window somewhere else than it was created: it places the
    // window itself (a tiling manager, Weston's). Known once placementNoted.
    bool placedByManager;
    bool placementNoted;
    // Its answers so far since the first show: its configures of the window
    // and its notes of the frame.
    unsigned managerAnswers;
    LinuxFrame borderedFrame;  // its frame of a bordered style, once borderedFrameKnown
    bool borderedFrameKnown;
    // A manager that names itself nowhere but frames the window all the same
    // (twm): its frame, read from the frame window's real geometry at each
    // placing, whatever the style (it honours no hints for it).
    bool framedUnnamed;
    LinuxFrame unnamedFrame;

    // The outer rectangle the window was last placed at (once placed).
    bool placed;
    int placeX, placeY, placeWidth, placeHeight;
    // The one rectangle the last placing request expects: the frame, the
    // client size, and where it asked the manager to put the frame's corner.
    LinuxFrame wantFrame;
    int wantWidth, wantHeight;
    int requestX, requestY;

    // Full screen: the mode it covers, set through RandR directly (no
    // manager named itself) or by SDL's full screen; emulated by XWayland
    // for this process alone; the client size before it.
    bool modeSetDirectly;
    int modeWidth, modeHeight;
    bool modeEmulated;
    int widthBefore, heightBefore;
    bool takenFromManager;  // kTakeFromManager: unmanaged while full screen lasts
    // kUnmanageForMode was needed once: the manager keeps the screen it knew,
    // and kFitToMode is not tried again.
    bool managerKeepsScreen;
    // The layer took the frame off for full screen: it goes back on before
    // the window leaves full screen.
    bool unframed;
    // While leaving: the client size full screen covered at the screen's
    // corner, and whether the manager has since configured another.
    int fullscreenWidth, fullscreenHeight;
    bool leaveAnsweredOtherwise;
    // In full screen: the server has shown the window in the manager's
    // full-screen state since the request, and how often a leave that the
    // program did not ask for was asked back.
    bool fullscreenGranted;
    int fullscreenAskedBack;
    // In full screen: the manager's answers when the mode's size was last
    // looked at, whether kFitToMode was tried since the enter, whether the
    // server told of an unmap of the window not yet looked at and how often
    // the window was mapped again since the enter, and whether such a
    // correction runs (its waits pump, and look again).
    unsigned answersLookedAt;
    bool fittedSinceEnter;
    bool unmapTold;
    int remapsSinceEnter;
    int holdsSinceEnter;  // kHoldTakenWindow's
    bool keeping;
    bool stateChanged;  // the window's _NET_WM_STATE changed: to be looked at
};

Place g_place = {};

// Every wait is bounded: a manager that sends nothing at all is given this
// long to frame, unframe or size the window.
const Uint32 kManagerWaitMs = 500;
// How long a manager may take to let go of the window, or to take it back.
const Uint32 kLetGoMs = 500;
// kAskFullscreenBack: a few times at most per switch, should a manager keep
// taking it.
const int kMostAsksBack = 2;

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
    if (g_place.managerAnswers != g_answersSeen) {
        g_answersSeen = g_place.managerAnswers;
        g_lastAnswerAt = now;
    }
    return g_answersSeen != g_answersSince && now - g_lastAnswerAt >= kAnswersPauseMs;
}

// The one wait for the manager: until done() holds, or until its answers
// since `since` (g_place.managerAnswers before the request) have paused,
// at most kManagerWaitMs. Without a manager, until done() within that time.
bool AwaitAnswer(bool (*done)(), unsigned since) {
    if (!g_place.managed) return LinuxSettleUntil(done, kManagerWaitMs);
    g_asked = done;
    g_answersSince = since;
    g_answersSeen = since;
    LinuxSettleUntil(AskedOrAnswered, kManagerWaitMs);
    return done();
}

// ---- What the server shows ---------------------------------------------------------

// A manager that lists no frame extents among what it supports (i3,
// Weston's) never tells a frame: no wait for one. One that lists them tells
// every frame it puts on.
bool FrameIsTold() { return g_place.managed && g_place.frameTold; }

LinuxFrame SdlFrame() {
    LinuxFrame frame = {0, 0, 0, 0};
    SDL_GetWindowBordersSize(g_window.sdl, &frame.top, &frame.left, &frame.bottom, &frame.right);
    return frame;
}

// The frame the window has now: the one the manager tells, or the one the
// frame window's geometry shows under a manager that tells none.
LinuxFrame FrameNow() {
    LinuxFrame frame = {0, 0, 0, 0};
    if (g_place.managed || !g_place.framedUnnamed) return SdlFrame();
    LinuxParentFrame(g_window.sdl, &frame.top, &frame.left, &frame.bottom, &frame.right);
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
bool IsMapped() { return LinuxWindowMapped(g_window.sdl); }
// SDL shows the window again once it has read the server's MapNotify, and
// with that sets the mode it gave back when it took the unmap for a hide.
bool IsMappedAndShown() { return IsMapped() && IsShown(); }

void ClientSize(int* width, int* height) {
    *width = *height = 0;
    SDL_GetWindowSize(g_window.sdl, width, height);
}

bool HasTheModeSize() {
    int width = 0, height = 0;
    ClientSize(&width, &height);
    return width == g_place.modeWidth && height == g_place.modeHeight;
}

bool HasTheModeRect() {
    int x = 0, y = 0;
    SDL_GetWindowPosition(g_window.sdl, &x, &y);
    return x == 0 && y == 0 && HasTheModeSize();
}

// The window's size as the manager answers the full-screen request. Under
// XWayland a manager that reads the emulated monitor (Mutter) gives the
// mode's size, and XWayland scales the window up to the output; one that
// does not (Weston, Sway, KWin) gives the whole output at once, and no
// other answer follows.
bool CoversTheMode() {
    if (HasTheModeSize()) return true;
    int width = 0, height = 0;
    ClientSize(&width, &height);
    return g_place.modeEmulated && (width != g_place.widthBefore || height != g_place.heightBefore);
}

// The frame that the window's style gets: none for a popup or without a
// manager, the manager's bordered frame otherwise; the frame it has under a
// manager that names itself nowhere.
LinuxFrame ExpectedFrame() {
    LinuxFrame none = {0, 0, 0, 0};
    if (!g_place.managed) return g_place.framedUnnamed ? g_place.unnamedFrame : none;
    if (!LinuxIsBordered(g_place.style)) return none;
    return g_place.borderedFrameKnown ? g_place.borderedFrame : SdlFrame();
}

// SDL moves the client by the frame it has: the manager's frame for the
// new style must have come before the window is placed.
bool HasWantedFrame() { return FrameNow() == g_place.wantFrame; }

bool IsAsWanted() {
    int width = 0, height = 0, x = 0, y = 0;
    ClientSize(&width, &height);
    SDL_GetWindowPosition(g_window.sdl, &x, &y);
    bool placed = g_place.placedByManager || (x == g_place.placeX + g_place.wantFrame.left &&
                                              y == g_place.placeY + g_place.wantFrame.top);
    return HasWantedFrame() && width == g_place.wantWidth && height == g_place.wantHeight && placed;
}

bool HasFullscreenRect() {
    int width = 0, height = 0, x = 0, y = 0;
    ClientSize(&width, &height);
    SDL_GetWindowPosition(g_window.sdl, &x, &y);
    return x == 0 && y == 0 && width == g_place.fullscreenWidth &&
           height == g_place.fullscreenHeight;
}

bool HasLeftFullscreenRect() { return !HasFullscreenRect(); }

// ---- The style ---------------------------------------------------------------------

bool SdlHasStyle() {
    Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
    bool bordered = (flags & SDL_WINDOW_BORDERLESS) == 0;
    bool resizable = (flags & SDL_WINDOW_RESIZABLE) != 0;
    return bordered == LinuxIsBordered(g_place.style) &&
           resizable == LinuxIsResizable(g_place.style);
}

// SDL's border change waits, without a limit, until a shown window is
// viewable: asked only of a window that is, with the server held from the
// look to the end of the call, so that no manager unmaps it meanwhile (one
// may do so as it takes the new hints). Says whether it was asked; the
// sizing, where given, goes just before it.
bool SetBordered(bool bordered, int resizable = -1) {
    bool held = LinuxHoldServer(g_window.sdl, true);
    bool can = !IsShown() || LinuxWindowViewable(g_window.sdl);
    if (can && resizable >= 0) {
        SDL_SetWindowResizable(g_window.sdl, resizable ? SDL_TRUE : SDL_FALSE);
    }
    if (can) SDL_SetWindowBordered(g_window.sdl, bordered ? SDL_TRUE : SDL_FALSE);
    if (held) LinuxHoldServer(g_window.sdl, false);
    return can;
}

enum Restyle { kRestyleNone, kRestyleDone, kRestyleWaits };

// SDL changes neither of a full-screen window, and waits for a shown window
// that is off the screen (minimised) to be on it again before it changes
// the frame: then the change waits.
Restyle ApplyStyle() {
    if (SdlHasStyle()) {
        g_place.stylePending = false;
        return kRestyleNone;
    }
    if (IsFullscreen()) {
        g_place.stylePending = true;
        return kRestyleWaits;
    }
    // Back to back, sizing first: the manager frames a resizable window
    // differently, and then puts on the final frame at once.
    if (!SetBordered(LinuxIsBordered(g_place.style), LinuxIsResizable(g_place.style))) {
        g_place.stylePending = true;
        return kRestyleWaits;
    }
    g_place.stylePending = false;
    return kRestyleDone;
}

// ---- The requests ------------------------------------------------------------------

// kFrameFromGeometry: a window that no manager that names itself manages,
// held by a frame all the same (twm's), has that frame as the server shows
// it; one on the root has none.
void NoteUnnamedFrame() {
    g_place.framedUnnamed = false;
    if (g_place.managed || !IsShown() || g_window.minimized) return;
    LinuxFrame frame = {0, 0, 0, 0};
    if (!LinuxParentFrame(g_window.sdl, &frame.top, &frame.left, &frame.bottom, &frame.right))
        return;
    g_place.framedUnnamed = true;
    g_place.unnamedFrame = frame;
}

// Whether the manager mapped the window somewhere else than it was created
// (a tiling manager, Weston's): such a manager keeps placing it itself, and
// a request's position is not waited for.
void NotePlacement(int x, int y) {
    if (g_place.placementNoted || !g_place.managed || !IsShown() || g_window.minimized) return;
    g_place.placementNoted = true;
    LinuxFrame frame = SdlFrame();
    int clientX = 0, clientY = 0;
    SDL_GetWindowPosition(g_window.sdl, &clientX, &clientY);
    g_place.placedByManager = clientX - frame.left != x || clientY - frame.top != y;
}

// Under a manager the request goes to the X server directly, size and
// position in one: SDL's own calls each poll for the manager's answer in
// steps of 10 ms, where the wait that follows them wakes on it. The
// position asked of a manager is the frame's corner (the window's gravity
// is north-west): requestX, requestY.
void SetClientRect(const LinuxFrame& frame, bool managed, int requestX, int requestY) {
    int clientWidth = g_place.placeWidth - frame.left - frame.right;
    int clientHeight = g_place.placeHeight - frame.top - frame.bottom;
    g_place.wantFrame = frame;
    g_place.wantWidth = clientWidth > 0 ? clientWidth : 1;
    g_place.wantHeight = clientHeight > 0 ? clientHeight : 1;
    int clientX = g_place.placeX + frame.left, clientY = g_place.placeY + frame.top;
    // Without a manager SDL's record is the server's: a window already
    // where it is asked to be needs no request, nor SDL's round trips.
    if (!g_place.managed && IsAsWanted()) return;
    if (managed) {
        g_place.requestX = requestX;
        g_place.requestY = requestY;
        if (LinuxRequestGeometry(g_window.sdl, requestX, requestY, g_place.wantWidth,
                                 g_place.wantHeight, !LinuxIsResizable(g_place.style))) {
            return;
        }
    }
    SDL_SetWindowSize(g_window.sdl, g_place.wantWidth, g_place.wantHeight);
    // SDL places the client area and moves the frame with it.
    SDL_SetWindowPosition(g_window.sdl, clientX, clientY);
}

// The place asked once more, as the last request expects it.
void PlaceAgain(bool managed) {
    unsigned since = g_place.managerAnswers;
    SetClientRect(ExpectedFrame(), managed, g_place.placeX, g_place.placeY);
    AwaitAnswer(IsAsWanted, since);
}

// kTakeFromManager and kUnmanageForMode, and their end: the window withdrawn
// and marked override-redirect (or not). The manager lets go of the window
// (its frame gives it back to the root), or maps it anew. Meanwhile SDL
// hears nothing of it: the unmap, and the manager's changes of _NET_WM_STATE
// of a window it no longer manages, SDL would take for a hide, and leave its
// full screen's mode.
//
// The take in two steps as well: withdrawn and marked (says whether there is
// a window to map), then mapped at the corner in the mode's size.
bool WithdrawFromManager() {
    if (!LinuxSetUnmanaged(g_window.sdl, true)) return false;
    g_place.takenFromManager = true;
    LinuxAwaitManager(g_window.sdl, false, true, kLetGoMs);
    return true;
}

bool Correct(Correction which, bool managed);

void MapUnmanaged() {
    LinuxRequestGeometry(g_window.sdl, 0, 0, g_place.modeWidth, g_place.modeHeight, false);
    LinuxRequestMap(g_window.sdl);
    // A manager slower than that reparents the window to the root still:
    // the server unmaps and maps it again on the way.
    LinuxAwaitManager(g_window.sdl, true, true, kLetGoMs);
    // No manager gives it the keyboard now: it takes it itself.
    LinuxTakeFocusUnmanaged();
    // SDL has the rectangle once it has read the server's configure; a
    // lagging manager may have moved the window again meanwhile.
    if (!LinuxSettleUntil(HasTheModeRect, kAnswersPauseMs)) Correct(kHoldTakenWindow, true);
}

void TakeFromManager() {
    if (WithdrawFromManager()) MapUnmanaged();
}

// The give-back in two steps: withdrawn and no longer override-redirect
// (says whether there is a window to map), then mapped for the manager to
// take.
bool WithdrawForManager() {
    if (!g_place.takenFromManager) return false;
    g_place.takenFromManager = false;
    return LinuxSetUnmanaged(g_window.sdl, false);
}

void MapForManager() {
    LinuxRequestMap(g_window.sdl);
    LinuxAwaitManager(g_window.sdl, true, false, kLetGoMs);
}

void GiveBackToManager() {
    if (WithdrawForManager()) MapForManager();
}

// ---- The corrections ---------------------------------------------------------------

// Looks at what the server shows for `which` and corrects it where it
// calls for that; says whether it did. The one place where a manager's
// behaviour is known; see the list at the top of the file.
bool Correct(Correction which, bool managed) {
    switch (which) {
        case kUnmaximize: {
            // A maximised window takes a size of its own only once it is
            // restored. Asked of the manager directly: SDL's restore maps
            // an unmapped window and waits for a MapNotify without a limit.
            if (IsNotMaximized()) return false;
            unsigned since = g_place.managerAnswers;
            LinuxRequestUnmaximize(g_window.sdl);
            AwaitAnswer(IsNotMaximized, since);
            return true;
        }
        case kLeaveStrayFullscreen: {
            if (!g_place.managed || IsFullscreen() || !IsShown() || g_window.minimized)
                return false;
            if (!LinuxServerSaysFullscreen(g_window.sdl)) return false;
            unsigned since = g_place.managerAnswers;
            LinuxRequestFullscreenState(g_window.sdl, false);
            AwaitAnswer(NotFullscreenOnServer, since);
            return true;
        }
        case kReplaceByOffset: {
            // Once the client has the size asked for, the request has been
            // taken, and where the client went shows how far the manager's
            // idea of the corner is off. A manager that gave a size of its
            // own, or no answer, keeps it; one that framed it otherwise is
            // asked once more with the frame it has now.
            LinuxFrame now = FrameNow();
            int width = 0, height = 0, x = 0, y = 0;
            ClientSize(&width, &height);
            SDL_GetWindowPosition(g_window.sdl, &x, &y);
            bool taken = width == g_place.wantWidth && height == g_place.wantHeight;
            bool placeOff = taken && HasWantedFrame() && !g_place.placedByManager;
            if (HasWantedFrame() && !placeOff) return false;
            int offX = placeOff ? g_place.placeX + now.left - x : 0;
            int offY = placeOff ? g_place.placeY + now.top - y : 0;
            unsigned since = g_place.managerAnswers;
            SetClientRect(now, managed, g_place.requestX + offX, g_place.requestY + offY);
            AwaitAnswer(IsAsWanted, since);
            return true;
        }
        case kAskAgainAfterStaleLeave: {
            // A manager that finishes the leave before it takes up any
            // request (Sway: until the window has been drawn at its tile, or
            // for 200 ms) answers a request meanwhile with the rectangle from
            // before, and a request repeated while it is busy changes
            // nothing and gets no answer: asked again after each pause of the
            // answers' length, until the answer is another rectangle or the
            // manager's time is up. A window that has the full-screen
            // rectangle as its own place is left alone.
            if (g_place.state != kLeaving || !managed || IsFullscreen()) return false;
            g_place.state = kWindowed;
            Uint32 start = SDL_GetTicks();
            bool asked = false;
            while (HasFullscreenRect() && g_place.leaveAnsweredOtherwise &&
                   SDL_GetTicks() - start < kManagerWaitMs) {
                asked = true;
                SetClientRect(ExpectedFrame(), managed, g_place.placeX, g_place.placeY);
                LinuxSettleUntil(HasLeftFullscreenRect, kAnswersPauseMs);
            }
            return asked;
        }
        case kRemapLostWindow: {
            // SDL takes every unmap for a minimise: the server's WM_STATE
            // tells a window that is iconic from one that is lost. Withdrawn
            // and mapped afresh, it is managed again.
            if (IsMapped() || LinuxSettleUntil(IsMapped, kAnswersPauseMs)) return false;
            if (LinuxWindowIconic(g_window.sdl)) return false;
            if (LinuxRemapAfresh(g_window.sdl)) LinuxSettleUntil(IsMappedAndShown, kManagerWaitMs);
            return true;
        }
        case kAskFullscreenAgain: {
            if (g_window.minimized) return false;
            if (LinuxServerSaysFullscreen(g_window.sdl)) {
                g_place.fullscreenGranted = true;
                return false;
            }
            unsigned since = g_place.managerAnswers;
            LinuxRequestFullscreenState(g_window.sdl, true);
            AwaitAnswer(CoversTheMode, since);
            return true;
        }
        case kFitToMode: {
            // Asked for the mode's rectangle; a manager that refuses it is
            // asked for full screen anew, now that it knows the new screen.
            if (g_place.modeEmulated || g_window.minimized || HasTheModeSize()) return false;
            unsigned since = g_place.managerAnswers;
            if (LinuxRequestGeometry(g_window.sdl, 0, 0, g_place.modeWidth, g_place.modeHeight,
                                     false) &&
                AwaitAnswer(HasTheModeSize, since)) {
                return true;
            }
            since = g_place.managerAnswers;
            LinuxRequestFullscreenState(g_window.sdl, false);
            LinuxRequestFullscreenState(g_window.sdl, true);
            AwaitAnswer(HasTheModeSize, since);
            return true;
        }
        case kAskFullscreenBack: {
            // Read of the server only when the window's state changed.
            if (!g_place.stateChanged) return false;
            g_place.stateChanged = false;
            bool held = g_place.state == kEntering || g_place.state == kFullscreen;
            if (!held || !g_place.managed || g_place.takenFromManager || g_window.minimized)
                return false;
            Uint32 flags = SDL_GetWindowFlags(g_window.sdl);
            if (!(flags & SDL_WINDOW_FULLSCREEN) ||
                (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED))) {
                return false;
            }
            if (LinuxServerSaysFullscreen(g_window.sdl)) {
                g_place.fullscreenGranted = true;
                return false;
            }
            if (!g_place.fullscreenGranted || g_place.fullscreenAskedBack >= kMostAsksBack)
                return false;
            g_place.fullscreenGranted = false;
            ++g_place.fullscreenAskedBack;
            LinuxRequestFullscreenState(g_window.sdl, true);
            return true;
        }
        case kTakeFromManager:
            if (g_place.managed || g_window.minimized || !LinuxSubstructureHeld(g_window.sdl))
                return false;
            TakeFromManager();
            return true;
        case kUnmanageForMode:
            // The manager keeps the screen it knew before the change, and
            // its full screen with it: for as long as full screen lasts the
            // window is one that no manager manages, at the corner in the
            // mode's size, as under a manager without EWMH.
            if (g_place.modeEmulated || g_window.minimized || !IsFullscreen() || HasTheModeSize())
                return false;
            g_place.managerKeepsScreen = true;
            TakeFromManager();
            return true;
        case kHoldTakenWindow:
            // Unmanaged, the window takes the rectangle at once.
            if (!g_place.takenFromManager || g_window.minimized || HasTheModeRect() ||
                g_place.holdsSinceEnter >= kMostAsksBack) {
                return false;
            }
            ++g_place.holdsSinceEnter;
            LinuxRequestGeometry(g_window.sdl, 0, 0, g_place.modeWidth, g_place.modeHeight, false);
            LinuxSettleUntil(HasTheModeRect, kManagerWaitMs);
            return true;
    }
    return false;
}

// ---- Full screen -------------------------------------------------------------------

// Under a manager, before it is asked for full screen: the frame comes off.
// A manager that finds a framed window already covering the monitor that it
// is to fill (IceWM, when the new mode is the window's own size) leaves the
// frame on; an unframed one every manager fills alike. The manager takes
// the property before the full-screen request that follows it on the same
// connection: no wait for its answer.
void Unframe() {
    if (!g_place.managed || IsFullscreen() || g_window.minimized) return;
    if ((SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_BORDERLESS) != 0) return;
    // SDL waits on a shown window until it is viewable: not for one off the screen.
    if (!SetBordered(false)) return;
    g_place.unframed = true;
    // The style in force comes back out of full screen, whatever follows.
    g_place.stylePending = true;
}

// Before the window leaves full screen: the frame taken off goes back on, so
// that the manager restores a framed window. One that comes back unframed
// and as large as the monitor, Mutter takes for full screen again. SDL
// leaves a full-screen window's decorations alone: asked directly.
void Reframe() {
    if (!g_place.unframed) return;
    g_place.unframed = false;
    LinuxRequestDecorations(g_window.sdl, true);
}

// Full screen is a frameless window of the mode's size for as long as it
// lasts: a manager's configure after the enter (one that comes after its
// answers paused) that gives the window another size, with the manager's
// full-screen state still on it, is corrected as at the enter. Once per
// switch kFitToMode; after that the window is taken from the manager, and
// held there (kHoldTakenWindow). A leave of the manager's own is
// kAskFullscreenBack's.
void KeepModeSize() {
    bool held = g_place.managed || g_place.takenFromManager;
    if (g_place.state != kFullscreen || !held || g_place.modeEmulated || g_place.keeping ||
        g_place.managerAnswers == g_place.answersLookedAt) {
        return;
    }
    g_place.answersLookedAt = g_place.managerAnswers;
    if (g_place.takenFromManager) {
        g_place.keeping = true;
        if (Correct(kHoldTakenWindow, true)) LinuxReportCurrentSize();
        g_place.answersLookedAt = g_place.managerAnswers;
        g_place.keeping = false;
        return;
    }
    if (g_window.minimized || !IsFullscreen() || HasTheModeSize()) return;
    if (!LinuxServerSaysFullscreen(g_window.sdl)) return;
    g_place.keeping = true;
    if (!g_place.managerKeepsScreen && !g_place.fittedSinceEnter) {
        g_place.fittedSinceEnter = true;
        Correct(kFitToMode, true);
    } else {
        Correct(kUnmanageForMode, true);
    }
    g_place.answersLookedAt = g_place.managerAnswers;
    g_place.keeping = false;
    LinuxReportCurrentSize();
}

// A full-screen window that the server says went off the screen is looked
// at once per unmap, whatever SDL made of it: SDL takes the unmap for a
// minimise and gives the desktop its mode back, but may take a change of
// _NET_WM_STATE that it reads right after (pekwm writes a lost window's
// state again and again, with the maximised marks on) for a maximise or a
// restore, which ends the minimise. A lost one is mapped afresh, and SDL's
// show of it sets its mode again. An unmap during the enter waits for the
// enter's end.
void KeepMapped() {
    if (!g_place.unmapTold || g_place.keeping || g_place.state == kEntering) return;
    g_place.unmapTold = false;
    if (g_place.state != kFullscreen || !g_place.managed || g_place.takenFromManager ||
        g_place.remapsSinceEnter >= kMostAsksBack) {
        return;
    }
    g_place.keeping = true;
    if (Correct(kRemapLostWindow, true)) {
        ++g_place.remapsSinceEnter;
        Correct(kAskFullscreenAgain, true);
    }
    g_place.keeping = false;
    LinuxReportCurrentSize();
}

}  // namespace

void LinuxPlaceNewWindow(LONG style) {
    g_place = Place{};
    g_place.style = style & ~WS_VISIBLE;
}

void LinuxNoteWindowManager(bool present) {
    g_place.managed = present;
    g_place.frameTold = present && LinuxManagerTellsFrames(g_window.sdl);
    g_place.placedByManager = false;
    g_place.placementNoted = false;
    // The manager's answers count from the first show on.
    g_place.managerAnswers = 0;
}

bool LinuxWindowManaged() { return g_place.managed; }

bool LinuxWindowTakesFocus() { return !g_place.managed || g_place.takenFromManager; }

void LinuxNoteManagerAnswer(bool configured, int width, int height) {
    ++g_place.managerAnswers;
    if (configured && (width != g_place.fullscreenWidth || height != g_place.fullscreenHeight)) {
        g_place.leaveAnsweredOtherwise = true;
    }
}

void LinuxNoteWindowStateChanged() { g_place.stateChanged = true; }

void LinuxNoteWindowUnmapped() { g_place.unmapTold = true; }

void LinuxKeepPlace() {
    if (!g_window.sdl) return;
    Correct(kAskFullscreenBack, g_place.managed);
    KeepMapped();
    KeepModeSize();
}

void LinuxLearnFrame() {
    if (!g_place.managed || g_place.borderedFrameKnown || !LinuxIsBordered(g_place.style)) return;
    if (!IsShown() || IsFullscreen() || g_window.minimized) return;
    if (!FrameIsTold() || LinuxSettleUntil(FrameTold, kManagerWaitMs)) {
        g_place.borderedFrame = SdlFrame();
        g_place.borderedFrameKnown = true;
    }
}

void LinuxPlaceWindow(int x, int y, int width, int height) {
    if (!g_window.sdl) return;
    g_place.placed = true;
    g_place.placeX = x;
    g_place.placeY = y;
    g_place.placeWidth = width;
    g_place.placeHeight = height;
    Correct(kUnmaximize, g_place.managed);
    NoteUnnamedFrame();
    NotePlacement(x, y);
    Correct(kLeaveStrayFullscreen, g_place.managed);
    Restyle restyle = ApplyStyle();
    if (IsFullscreen()) {
        LinuxReportCurrentSize();
        return;
    }
    // A frame of a manager that names itself nowhere is asked for as a
    // manager's is: the frame's corner, and the client size inside it.
    bool framed = g_place.managed || g_place.framedUnnamed;
    bool managed = framed && restyle != kRestyleWaits && IsShown() && !g_window.minimized;
    if (managed && restyle == kRestyleDone) {
        LinuxLearnFrame();
        g_place.wantFrame = ExpectedFrame();
        if (FrameIsTold()) LinuxSettleUntil(HasWantedFrame, kManagerWaitMs);
    }
    unsigned since = g_place.managerAnswers;
    // The manager puts the frame it gives the new style at the corner asked
    // for, whatever frame the window has while the request travels.
    SetClientRect(ExpectedFrame(), managed, g_place.placeX, g_place.placeY);
    if (managed && !AwaitAnswer(IsAsWanted, since)) Correct(kReplaceByOffset, managed);
    if (managed && Correct(kLeaveStrayFullscreen, managed)) PlaceAgain(managed);
    Correct(kAskAgainAfterStaleLeave, managed);
    LinuxReportCurrentSize();
}

void LinuxApplyPendingStyle() {
    if (!g_place.stylePending || !g_window.sdl || g_window.minimized || IsFullscreen()) return;
    if (IsShown() && !LinuxWindowViewable(g_window.sdl)) return;
    g_place.stylePending = false;
    if (g_place.placed) {
        LinuxPlaceWindow(g_place.placeX, g_place.placeY, g_place.placeWidth, g_place.placeHeight);
    } else {
        ApplyStyle();
    }
}

LONG LinuxEnterFullscreen(const SDL_DisplayMode& mode) {
    if (!g_window.sdl) return DISP_CHANGE_FAILED;
    g_place.holdsSinceEnter = 0;
    if (!g_place.managed && LinuxRandrSetMode(g_window.sdl, mode.w, mode.h)) {
        g_place.state = kEntering;
        g_place.modeSetDirectly = true;
        g_place.modeWidth = mode.w;
        g_place.modeHeight = mode.h;
        // The window taken from its manager has the mode's size once the
        // server has it so: reported, as SDL's full screen reports it.
        Correct(kTakeFromManager, false);
        g_place.state = kFullscreen;
        LinuxReportCurrentSize();
        return DISP_CHANGE_SUCCESSFUL;
    }
    g_place.state = kEntering;
    ClientSize(&g_place.widthBefore, &g_place.heightBefore);
    Unframe();
    g_place.fullscreenGranted = false;
    g_place.fullscreenAskedBack = 0;
    g_place.fittedSinceEnter = false;
    g_place.unmapTold = false;
    g_place.remapsSinceEnter = 0;
    // A manager known to keep the screen it knew (kUnmanageForMode was
    // needed once) is not asked again: the window leaves it first, and SDL's
    // full screen of a withdrawn window sets the mode and the window's state
    // and waits for no answer. Then it is mapped as kUnmanageForMode maps it.
    g_place.modeWidth = mode.w;
    g_place.modeHeight = mode.h;
    bool withdrawn = g_place.managed && g_place.managerKeepsScreen && WithdrawFromManager();
    unsigned since = g_place.managerAnswers;
    if (SDL_SetWindowDisplayMode(g_window.sdl, &mode) != 0 ||
        SDL_SetWindowFullscreen(g_window.sdl, SDL_WINDOW_FULLSCREEN) != 0) {
        GiveBackToManager();
        g_place.state = kWindowed;
        return DISP_CHANGE_FAILED;
    }
    g_place.modeSetDirectly = false;
    g_place.modeEmulated = LinuxRandrModeEmulated(g_window.sdl);
    if (withdrawn) {
        MapUnmanaged();
        g_place.state = kFullscreen;
        LinuxReportCurrentSize();
        return DISP_CHANGE_SUCCESSFUL;
    }
    // A manager that covers the whole output instead (XWayland's) has
    // answered all the same.
    AwaitAnswer(CoversTheMode, since);
    if (g_place.managed && IsFullscreen()) {
        Correct(kRemapLostWindow, true);
        Correct(kAskFullscreenAgain, true);
    }
    if (g_place.managed && (g_place.managerKeepsScreen || Correct(kFitToMode, true))) {
        g_place.fittedSinceEnter = true;
        Correct(kUnmanageForMode, true);
    }
    g_place.answersLookedAt = g_place.managerAnswers;
    g_place.state = kFullscreen;
    LinuxReportCurrentSize();
    return DISP_CHANGE_SUCCESSFUL;
}

void LinuxLeaveFullscreen() {
    if (g_place.modeSetDirectly) {
        g_place.modeSetDirectly = false;
        g_place.state = kLeaving;
        LinuxRandrRestore();
        GiveBackToManager();
        g_place.state = kWindowed;
        return;
    }
    if (!g_window.sdl) {
        g_place.state = kWindowed;
        return;
    }
    // What full screen covered is noted: a manager's answer with that
    // rectangle after the leave is its answer from before it.
    g_place.state = kWindowed;
    if (IsFullscreen()) {
        g_place.state = kLeaving;
        g_place.leaveAnsweredOtherwise = false;
        ClientSize(&g_place.fullscreenWidth, &g_place.fullscreenHeight);
    }
    Reframe();
    // A window taken from its manager leaves full screen withdrawn: SDL
    // then sets its state and asks nothing, where for a mapped window it
    // asks the manager and polls 100 ms for an answer that an unmanaged
    // window never gets. Mapped after, it goes back to the manager windowed.
    bool withdrawn = WithdrawForManager();
    SDL_SetWindowFullscreen(g_window.sdl, 0);
    if (withdrawn) MapForManager();
}

// ---- The calls ---------------------------------------------------------------------

// The new style reaches the window with the SetWindowPos that follows it,
// as a frame change does on the platform.
LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    if (!LinuxIsWindow(hwnd) || index != GWL_STYLE) return 0;
    bool visible = IsShown();
    LONG previous = g_place.style | (visible ? WS_VISIBLE : 0);
    g_place.style = value & ~WS_VISIBLE;
    g_place.stylePending = true;
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int width, int height, UINT) {
    if (!LinuxIsWindow(hwnd)) return FALSE;
    LinuxPlaceWindow(x, y, width, height);
    LinuxTakeFocusUnmanaged();  // placing activates the window on the platform
    if (after == HWND_TOP) SDL_RaiseWindow(g_window.sdl);
    return TRUE;
}

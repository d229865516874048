// Random sequences of SDL's events and of the X events that SDL hands over,
// through the layer's event pump and key mapping, with messages taken at
// random moments (the queue left full at times, floods past SDL's share).
// What must hold: only key, button and close messages come out; every key
// gives its messages (one; two for AltGr) in order, with the mapping's
// virtual key and the platform's system-key rule on the server's modifiers;
// a left button inside the client area gives one message there and no other
// does; every close request gives one WM_CLOSE; Xlib's queue is left whole,
// in order, and owned by Xlib after every pump. SDL's check of a release
// for a key's auto-repeat sees no event after it where the server sends no
// release for auto-repeat (a sequence picks whether it does), and the next
// one at most, the server's included, where it does.
#include <SDL_syswm.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include "sys.h"

#include "event_pump.h"
#include "event_stand_ins.h"
#include "keys.h"
#include "message_queue.h"
#include "require.h"
#include "window_record.h"
#include "x11_events.h"

namespace {

const int kWidth = 640, kHeight = 480;
const Uint32 kOtherWindowId = 999;

struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// What the messages must be, from what was pushed.
std::vector<Expected> g_expected;
int g_closesExpected = 0;
std::vector<MSG> g_taken;
int g_closesTaken = 0;

// The oracle's own account of the server's key events.
bool g_noteValid = false, g_noteAlt = false, g_noteCtrl = false;
bool g_lastAltGr = false, g_altGrDown = false;
bool g_detectableRepeat = false;

LRESULT CALLBACK RecordingProc(HWND, UINT message, WPARAM, LPARAM) {
    REQUIRE(message == WM_SIZE || message == WM_DESTROY);  // sent, never posted
    return 0;
}

Uint32 OurId() { return SDL_GetWindowID(g_window.sdl); }

void Push(SDL_Event* event) { SDL_PushEvent(event); }

void PushX11(const XEvent& x) {
    SDL_SysWMmsg msg;
    SDL_zero(msg);
    SDL_VERSION(&msg.version);
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event = x;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &msg;
    int queued = FakeEventsQueued();
    // Past SDL's share the server is left unread, and nothing is seen.
    bool stopped = !g_detectableRepeat && !FakeQueueOwnedByXlib();
    Push(&event);
    REQUIRE(FakeRepeatQueries() == 1);
    if (x.type == KeyRelease) {
        int sees = FakeEventsSdlSees();
        REQUIRE(sees == (g_detectableRepeat || stopped ? 0 : queued > 0 ? 1 : -1));
    }
    bool key = x.type == KeyPress || x.type == KeyRelease;
    g_noteValid = key;
    if (key) {
        g_noteAlt = (x.xkey.state & Mod1Mask) != 0;
        g_noteCtrl = (x.xkey.state & ControlMask) != 0;
        g_lastAltGr = x.xkey.keycode == kAltGrKeycode || x.xkey.keycode == kModeSwitchKeycode;
    }
}

void XKey(FuzzedDataProvider& in) {
    XEvent x;
    memset(&x, 0, sizeof x);
    x.type = in.ConsumeBool() ? KeyPress : KeyRelease;
    x.xkey.display = FakeDisplay();
    x.xkey.window = in.ConsumeBool() ? kOurXWindow : kOurXWindow + 1;
    const KeyCode codes[] = {kAltGrKeycode, kModeSwitchKeycode, 38, 23, 64};
    x.xkey.keycode = in.ConsumeBool() ? codes[in.ConsumeIntegralInRange(0, 4)]
                                      : in.ConsumeIntegralInRange(8, 255);
    x.xkey.state = in.ConsumeIntegral<Uint16>();
    PushX11(x);
}

void XOther(FuzzedDataProvider& in) {
    XEvent x;
    memset(&x, 0, sizeof x);
    const int types[] = {DestroyNotify, ConfigureNotify, PropertyNotify, FocusIn, MapNotify};
    x.type = types[in.ConsumeIntegralInRange(0, 4)];
    x.xany.display = FakeDisplay();
    Window w = in.ConsumeBool() ? kOurXWindow : kOurXWindow + 2;
    // Our window destroyed only now and then: the rest goes on the same.
    if (x.type == DestroyNotify && w == kOurXWindow && in.ConsumeIntegral<Uint8>() > 16) w += 3;
    x.xdestroywindow.window = w;  // the same place as the configure's and the property's
    x.xconfigure.width = in.ConsumeIntegralInRange(0, 2000);
    x.xconfigure.height = in.ConsumeIntegralInRange(0, 2000);
    if (x.type == PropertyNotify) {
        x.xproperty.window = w;
        const Atom atoms[] = {kExtentsAtom, kStateAtom, kOtherAtom};
        x.xproperty.atom = atoms[in.ConsumeIntegralInRange(0, 2)];
    }
    PushX11(x);
}

const SDL_Scancode kScancodes[] = {
    SDL_SCANCODE_A,       SDL_SCANCODE_Z,      SDL_SCANCODE_TAB,
    SDL_SCANCODE_RETURN,  SDL_SCANCODE_ESCAPE, SDL_SCANCODE_F4,
    SDL_SCANCODE_F10,     SDL_SCANCODE_LALT,   SDL_SCANCODE_RALT,
    SDL_SCANCODE_LCTRL,   SDL_SCANCODE_KP_7,   SDL_SCANCODE_KP_PERIOD,
    SDL_SCANCODE_SPACE,   SDL_SCANCODE_F24,    SDL_SCANCODE_NONUSBACKSLASH,
    SDL_SCANCODE_UNKNOWN,
};

// The messages that one key event must give, by the platform's rule.
void ExpectKey(const SDL_KeyboardEvent& key) {
    if (key.windowID && key.windowID != OurId()) {
        g_noteValid = false;  // taken all the same
        return;
    }
    bool down = key.type == SDL_KEYDOWN;
    bool alt = g_noteValid ? g_noteAlt : (key.keysym.mod & KMOD_ALT) != 0;
    bool ctrl = g_noteValid ? g_noteCtrl : (key.keysym.mod & KMOD_CTRL) != 0;
    g_noteValid = false;
    if (key.keysym.scancode == SDL_SCANCODE_RALT && g_lastAltGr) {
        g_altGrDown = down;
        if (down) {
            g_expected.push_back({WM_KEYDOWN, VK_CONTROL, 0});
            g_expected.push_back({WM_KEYDOWN, VK_MENU, 0});
        } else {
            g_expected.push_back({WM_KEYUP, VK_MENU, 0});
            g_expected.push_back({WM_KEYUP, VK_CONTROL, 0});
        }
        return;
    }
    WORD vk = LinuxVirtualKey(key.keysym);
    // The mapping's own rules, for the keys whose key is known outright.
    if (key.keysym.sym >= SDLK_a && key.keysym.sym <= SDLK_z) {
        REQUIRE(vk == 'A' + (key.keysym.sym - SDLK_a));
    }
    ctrl = ctrl || g_altGrDown;
    bool system = ((alt || vk == VK_MENU) && !ctrl) || vk == VK_F10;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    g_expected.push_back({message, vk, 0});
}

SDL_Event MakeKey(FuzzedDataProvider& in) {
    SDL_Event e;
    SDL_zero(e);
    e.type = in.ConsumeBool() ? SDL_KEYDOWN : SDL_KEYUP;
    int where = in.ConsumeIntegralInRange(0, 5);
    e.key.windowID = where == 0 ? 0 : where == 1 ? kOtherWindowId : OurId();
    e.key.state = e.type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = in.ConsumeBool();
    e.key.keysym.scancode = in.ConsumeBool() ? kScancodes[in.ConsumeIntegralInRange(0, 15)]
                                             : (SDL_Scancode)in.ConsumeIntegralInRange(0, 511);
    int sym = in.ConsumeIntegralInRange(0, 3);
    e.key.keysym.sym = sym == 0   ? SDL_GetKeyFromScancode(e.key.keysym.scancode)
                       : sym == 1 ? SDLK_a + in.ConsumeIntegralInRange(0, 25)
                       : sym == 2 ? in.ConsumeIntegral<Sint32>()
                                  : 0;
    e.key.keysym.mod = in.ConsumeIntegral<Uint16>();
    // Whatever SDL leaves in the padding: the layer's stamp replaces it.
    e.key.padding2 = in.ConsumeIntegral<Uint8>();
    return e;
}

void SdlKey(FuzzedDataProvider& in) {
    SDL_Event e = MakeKey(in);
    ExpectKey(e.key);
    Push(&e);
}

// The same key many times, with no X event between: more than SDL is given
// to hold.
void Flood(FuzzedDataProvider& in) {
    SDL_Event e = MakeKey(in);
    // Now and then more than the layer leaves to SDL.
    int count = in.ConsumeIntegral<Uint8>() == 0xFF ? 4100 : in.ConsumeIntegralInRange(2, 64);
    // Held a little past the layer's share of SDL (4,096), no further: SDL's
    // pump brings no more at once, and a window event behind them is looked
    // for through all of them. The keys not yet taken stand for what SDL
    // holds (counting SDL's queue would read all of it).
    if (g_expected.size() - g_taken.size() > 6000) return;
    // From the second on, each key gives what the second gave.
    ExpectKey(e.key);
    Push(&e);
    size_t from = g_expected.size();
    ExpectKey(e.key);
    size_t to = g_expected.size();
    Push(&e);
    for (int i = 2; i < count; ++i) {
        for (size_t j = from; j < to; ++j) g_expected.push_back(g_expected[j]);
        Push(&e);
    }
}

void Button(FuzzedDataProvider& in) {
    SDL_Event e;
    SDL_zero(e);
    e.type = in.ConsumeBool() ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = in.ConsumeIntegralInRange(0, 4) == 0 ? kOtherWindowId : OurId();
    e.button.button = in.ConsumeIntegralInRange(1, 5);
    e.button.state = e.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = in.ConsumeIntegralInRange(-40, kWidth + 40);
    e.button.y = in.ConsumeIntegralInRange(-40, kHeight + 40);
    bool inside = e.button.x >= 0 && e.button.y >= 0 && e.button.x < kWidth && e.button.y < kHeight;
    if (e.button.windowID == OurId() && e.button.button == SDL_BUTTON_LEFT && inside) {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        g_expected.push_back({(UINT)(down ? WM_LBUTTONDOWN : WM_LBUTTONUP), (WPARAM)(down ? 1 : 0),
                              MAKELPARAM(e.button.x, e.button.y)});
    }
    Push(&e);
}

void WindowEvent(FuzzedDataProvider& in) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = in.ConsumeIntegralInRange(0, 4) == 0 ? kOtherWindowId : OurId();
    e.window.event = (Uint8)in.ConsumeIntegralInRange<int>(SDL_WINDOWEVENT_NONE,
                                                           SDL_WINDOWEVENT_DISPLAY_CHANGED);
    e.window.data1 = in.ConsumeIntegralInRange(-10, 3000);
    e.window.data2 = in.ConsumeIntegralInRange(-10, 3000);
    if (e.window.windowID == OurId() && e.window.event == SDL_WINDOWEVENT_CLOSE) ++g_closesExpected;
    Push(&e);
}

void OtherEvent(FuzzedDataProvider& in) {
    SDL_Event e;
    SDL_zero(e);
    const Uint32 types[] = {SDL_QUIT,       SDL_MOUSEMOTION,    SDL_TEXTINPUT,
                            SDL_MOUSEWHEEL, SDL_JOYDEVICEADDED, SDL_JOYDEVICEREMOVED,
                            SDL_USEREVENT,  SDL_KEYMAPCHANGED};
    e.type = types[in.ConsumeIntegralInRange(0, 7)];
    e.jdevice.which = in.ConsumeIntegralInRange(-1, 3);
    if (e.type == SDL_QUIT) ++g_closesExpected;
    Push(&e);
}

void Take(const MSG& msg) {
    // Only key, button and close messages, all for the window.
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            break;
        case WM_CLOSE:
            ++g_closesTaken;
            REQUIRE(g_closesTaken <= g_closesExpected);
            REQUIRE(msg.hwnd == LinuxWindowHandle());
            return;
        default:
            REQUIRE(!"a message other than a key, a button or a close");
    }
    REQUIRE(msg.hwnd == LinuxWindowHandle());
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP) {
        int x = (short)LOWORD(msg.lParam), y = (short)HIWORD(msg.lParam);
        REQUIRE(x >= 0 && y >= 0 && x < kWidth && y < kHeight);
    }
    size_t i = g_taken.size();
    REQUIRE(i < g_expected.size());
    REQUIRE(msg.message == g_expected[i].message);
    REQUIRE(msg.wParam == g_expected[i].wParam);
    REQUIRE(msg.lParam == g_expected[i].lParam);
    g_taken.push_back(msg);
}

void CheckServerQueue() {
    REQUIRE(FakeDisplayLocks() == 0);
    REQUIRE(FakeQueueOwnedByXlib());
    REQUIRE(FakeRepeatQueries() <= 1);
    REQUIRE(FakeQueueIntact());
}

// As PeekMessage does: the queue's message, or a pump and then one.
bool Peek(MSG* msg) {
    if (LinuxTakeMessage(msg)) return true;
    LinuxPumpEvents();
    CheckServerQueue();
    return LinuxTakeMessage(msg);
}

void TakeSome(FuzzedDataProvider& in) {
    int count = in.ConsumeIntegralInRange(0, 80);
    MSG msg;
    for (int i = 0; i < count && Peek(&msg); ++i) Take(msg);
}

// SDL reads events from the server and takes them from Xlib's queue, one at
// a time, each handed over before the next is taken (and often reads more
// while it handles the one it took).
void ServerSide(FuzzedDataProvider& in) {
    int what = in.ConsumeIntegralInRange(0, 2);
    if (what == 0) {
        for (int i = in.ConsumeIntegralInRange(1, 6); i > 0; --i) FakeEventArrives();
        return;
    }
    REQUIRE(FakeEventTaken());
    if (what == 2) FakeEventArrives();
    if (in.ConsumeBool()) {
        XKey(in);
    } else {
        XOther(in);
    }
}

void StartSequence(bool detectableRepeat) {
    g_detectableRepeat = detectableRepeat;
    ResetFakeQueue(detectableRepeat);
    g_fakeServer = FakeServer{};
    LinuxResetMessages();
    LinuxResetEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    LinuxStartEventPump();
    // No key noted, and the last one not AltGr.
    XEvent x;
    memset(&x, 0, sizeof x);
    x.type = KeyPress;
    x.xkey.keycode = 38;
    SDL_SysWMmsg msg;
    SDL_zero(msg);
    msg.subsystem = SDL_SYSWM_X11;
    msg.msg.x11.event = x;
    LinuxNoteX11Event(&msg, nullptr);
    LinuxForgetKeyModifiers();
    g_window.destroyedElsewhere = false;
    g_window.minimized = false;
    g_expected.clear();
    g_taken.clear();
    g_closesExpected = g_closesTaken = 0;
    g_noteValid = g_lastAltGr = g_altGrDown = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL: %s\n", SDL_GetError());
        abort();
    }
    g_window.sdl = SDL_CreateWindow("events", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    REQUIRE(g_window.sdl);
    g_window.proc = RecordingProc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    StartSequence(in.ConsumeBool());
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0:
                XKey(in);
                break;
            case 1:
                XOther(in);
                break;
            case 2:
            case 3:
                SdlKey(in);
                break;
            case 4:
                Button(in);
                break;
            case 5:
                WindowEvent(in);
                break;
            case 6:
                OtherEvent(in);
                break;
            case 7:
                TakeSome(in);
                break;
            case 8:
                ServerSide(in);
                break;
            case 9:
                Flood(in);
                break;
        }
    }
    // Everything comes, in the end, and nothing more.
    MSG msg;
    while (Peek(&msg)) Take(msg);
    REQUIRE(g_taken.size() == g_expected.size());
    REQUIRE(g_closesTaken == g_closesExpected);
    CheckServerQueue();
    return 0;
}

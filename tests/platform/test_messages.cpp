// The message queue: SDL's key, button, close and quit events as the
// window's messages, the quit request, dispatching, and real key presses
// through the X server.
#include <stdio.h>
#include <stdlib.h>

#include "layer_harness.h"

namespace {

// Builds a key event and queues it through SDL_PushEvent, which leaves SDL's own keyboard and
// modifier state alone. What a test learns about modifiers therefore comes from `mod` in the event
// itself. SDL_PushEvent answers 1 only for an event that was really queued, 0 for one that an
// event filter dropped, so a filter that refuses the key shows up here and not as a missing
// message later.
void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event e;
    // SDL_Event is a union: clearing the whole of it keeps stack garbage out of the fields that
    // are not set below.
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.windowID = LayerWindowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Takes the window's id as an argument, where the other two helpers use the layer's own, so that a
// test can send a click that belongs to another window. The coordinates are signed and may lie
// outside the window, as SDL reports them while a button is held and the mouse is captured.
void PushButton(Uint32 type, Uint8 button, int x, int y, Uint32 windowID) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.button.windowID = windowID;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Only the kind of window event varies; data1 and data2 stay 0, so this suits events that carry no
// numbers, such as a close request.
void PushWindowEvent(Uint8 event) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = LayerWindowId();
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Takes the messages that are there now, without dispatching them.
std::vector<MSG> TakeAll() {
    // Empties the queue once and does not wait. That is enough for events pushed from within the
    // process; input that travels through the X server may arrive later and needs a loop with a
    // time limit, as in ExpectKeys.
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
    return taken;
}

// Gives each test a window with a quiet queue and an empty record, which is what lets the tests
// demand exact counts such as one message for one event.
class Messages : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test's body, so the tests can rely on
        // having a window.
        ASSERT_NE(Create(), nullptr);
        DrainMessages();
        // Cleared after the drain and not before it: draining dispatches the messages of the
        // window's creation, and the procedure records them.
        g_records.clear();
    }
};

// The rows fix which half of the SDL key decides. A Latin letter goes by what the key types:
// scancode Q with SDLK_a gives 'A'. A digit goes by its place: scancode 9 that types 0xE7 still
// gives '9'. A letter outside the Latin alphabet falls back to its place too: 0x0444 on scancode A
// gives 'A'. Swapping the two rules would pass on a US layout and fail on the AZERTY rows.
TEST_F(Messages, EveryKeyHasItsVirtualKey) {
    // Num Lock is read from the event's modifiers: keypad 7 is VK_NUMPAD0 + 7 with this bit and
    // VK_HOME without it, although scancode and sym are the same in both rows.
    const Uint16 kNum = KMOD_NUM;
    struct {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        WPARAM vk;
    } const cases[] = {
        {"a", SDL_SCANCODE_A, SDLK_a, 0, 'A'},
        {"z", SDL_SCANCODE_Z, SDLK_z, 0, 'Z'},
        {"a where US has q (AZERTY)", SDL_SCANCODE_Q, SDLK_a, 0, 'A'},
        {"m where US has ; (AZERTY)", SDL_SCANCODE_SEMICOLON, SDLK_m, 0, 'M'},
        {"Cyrillic ef where US has a", SDL_SCANCODE_A, 0x0444, 0, 'A'},
        {"a with Shift", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, 'A'},
        {"1", SDL_SCANCODE_1, SDLK_1, 0, '1'},
        {"9 that types a c cedilla (AZERTY)", SDL_SCANCODE_9, 0xE7, 0, '9'},
        {"0", SDL_SCANCODE_0, SDLK_0, 0, '0'},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, VK_F1},
        {"F4 without Alt", SDL_SCANCODE_F4, SDLK_F4, 0, VK_F4},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, 0, 0x7B},
        {"F13", SDL_SCANCODE_F13, SDLK_F13, 0, 0x7C},
        {"F24", SDL_SCANCODE_F24, SDLK_F24, 0, VK_F24},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, VK_TAB},
        {"Enter without Alt", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, VK_RETURN},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, VK_ESCAPE},
        {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, VK_SPACE},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, VK_BACK},
        {"left Shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, VK_SHIFT},
        {"right Shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, VK_SHIFT},
        {"left Ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, VK_CONTROL},
        {"right Ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, VK_CONTROL},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, 0, VK_LEFT},
        {"up", SDL_SCANCODE_UP, SDLK_UP, 0, VK_UP},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, VK_RIGHT},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, 0, VK_DOWN},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0, VK_INSERT},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0, VK_DELETE},
        {"Home", SDL_SCANCODE_HOME, SDLK_HOME, 0, VK_HOME},
        {"End", SDL_SCANCODE_END, SDLK_END, 0, VK_END},
        {"Page Up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, VK_PRIOR},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, VK_NEXT},
        {"keypad 0, Num Lock on", SDL_SCANCODE_KP_0, SDLK_KP_0, kNum, VK_NUMPAD0},
        {"keypad 7, Num Lock on", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, VK_NUMPAD0 + 7},
        {"keypad point, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, VK_DECIMAL},
        {"keypad 7, Num Lock off", SDL_SCANCODE_KP_7, SDLK_KP_7, 0, VK_HOME},
        {"keypad 5, Num Lock off", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, 0x0C},
        {"keypad 0, Num Lock off", SDL_SCANCODE_KP_0, SDLK_KP_0, 0, VK_INSERT},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, VK_RETURN},
        {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, 0, VK_ADD},
        {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, 0, VK_SUBTRACT},
        {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, 0, VK_MULTIPLY},
        {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, 0, VK_DIVIDE},
        {"Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, 0, VK_NUMLOCK},
        {";", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, VK_OEM_1},
        {"=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, 0, VK_OEM_PLUS},
        {",", SDL_SCANCODE_COMMA, SDLK_COMMA, 0, VK_OEM_COMMA},
        {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, 0, VK_OEM_MINUS},
        {".", SDL_SCANCODE_PERIOD, SDLK_PERIOD, 0, VK_OEM_PERIOD},
        {"/", SDL_SCANCODE_SLASH, SDLK_SLASH, 0, VK_OEM_2},
        {"`", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, 0, VK_OEM_3},
        {"[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, 0, VK_OEM_4},
        {"backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, 0, VK_OEM_5},
        {"]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, 0, VK_OEM_6},
        {"'", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, 0, VK_OEM_7},
        {"the extra key beside left Shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, 0, 0xE2},
        {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 0, VK_CAPITAL},
        {"Scroll Lock", SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, 0, VK_SCROLL},
        {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0, VK_PAUSE},
        {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, VK_SNAPSHOT},
        {"left Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_LGUI, VK_LWIN},
        {"right Windows key", SDL_SCANCODE_RGUI, SDLK_RGUI, KMOD_RGUI, VK_RWIN},
        {"menu key", SDL_SCANCODE_APPLICATION, SDLK_APPLICATION, 0, VK_APPS},
        {"volume up", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0, 0xAF},
        // Missing from the table: what the platform gives a key that its
        // layout leaves without a virtual key.
        {"Copy", SDL_SCANCODE_COPY, SDLK_COPY, 0, 0xFF},
        {"Eject", SDL_SCANCODE_EJECT, SDLK_EJECT, 0, 0xFF},
        {"brightness up", SDL_SCANCODE_BRIGHTNESSUP, SDLK_BRIGHTNESSUP, 0, 0xFF},
        {"a key SDL cannot name", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0, 0xFF},
    };
    // Only key-downs are pushed, with no release between the rows. No row may depend on an earlier
    // one, since TakeAll leaves the queue empty each time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PushKey(SDL_KEYDOWN, c.scancode, c.sym, c.mod);
        std::vector<MSG> taken = TakeAll();
        // Exactly one: a key that yields nothing fails, and so does one that yields an extra
        // message. It is an ASSERT because taken[0] is read next.
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].message, (UINT)WM_KEYDOWN);
        EXPECT_EQ(taken[0].hwnd, hwnd_);
        EXPECT_EQ(taken[0].wParam, c.vk);
    }
}

// With Alt held and Ctrl not, a key is a system key; Alt itself and F10
// too. With Ctrl held as well (AltGr is Ctrl and Alt on the platform) it is
// an ordinary key-down.
TEST_F(Messages, AltF10AndKeysWhileAltIsHeldAreSystemKeys) {
    // `mod` is the state that comes with the event, so a released Alt no longer has its own bit:
    // "Alt released" carries 0 and is still a WM_SYSKEYUP, because the key itself is Alt, while "A
    // released" with 0 is a plain WM_KEYUP. Ctrl turns Alt and the keys pressed with it into
    // ordinary ones but does not do so for F10, as the Ctrl+F10 row shows. Left and right
    // modifiers count alike.
    struct {
        const char* what;
        Uint32 type;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        UINT message;
        WPARAM vk;
    } const cases[] = {
        {"left Alt", SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, WM_SYSKEYDOWN, VK_MENU},
        {"right Alt", SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, WM_SYSKEYDOWN, VK_MENU},
        {"F10", SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, 0, WM_SYSKEYDOWN, VK_F10},
        {"Shift+F10", SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, KMOD_LSHIFT, WM_SYSKEYDOWN, VK_F10},
        {"Alt+A", SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LALT, WM_SYSKEYDOWN, 'A'},
        {"Alt+Enter", SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, WM_SYSKEYDOWN,
         VK_RETURN},
        {"Alt+F4", SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_RALT, WM_SYSKEYDOWN, VK_F4},
        {"Alt+Tab", SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LALT, WM_SYSKEYDOWN, VK_TAB},
        {"Ctrl+Alt+Escape", SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_LALT | KMOD_LCTRL,
         WM_KEYDOWN, VK_ESCAPE},
        {"Ctrl+Alt+Enter", SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT | KMOD_RCTRL,
         WM_KEYDOWN, VK_RETURN},
        {"Alt with Ctrl held", SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT | KMOD_LCTRL,
         WM_KEYDOWN, VK_MENU},
        {"Ctrl+F10", SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, WM_SYSKEYDOWN, VK_F10},
        {"A released", SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, 0, WM_KEYUP, 'A'},
        {"A released while Alt is held", SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_LALT, WM_SYSKEYUP,
         'A'},
        {"A released while Ctrl and Alt are held", SDL_KEYUP, SDL_SCANCODE_A, SDLK_a,
         KMOD_LALT | KMOD_LCTRL, WM_KEYUP, 'A'},
        {"Alt released", SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, 0, WM_SYSKEYUP, VK_MENU},
        {"F10 released", SDL_KEYUP, SDL_SCANCODE_F10, SDLK_F10, 0, WM_SYSKEYUP, VK_F10},
        {"Tab released", SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB, 0, WM_KEYUP, VK_TAB},
    };
    // The rows are no balanced sequence of presses and releases: F4 goes down here and never comes
    // up. Each expected message follows from the row's own key and modifiers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PushKey(c.type, c.scancode, c.sym, c.mod);
        std::vector<MSG> taken = TakeAll();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].message, c.message);
        EXPECT_EQ(taken[0].wParam, c.vk);
    }
}

// One press with two repeats must arrive as three key-downs and a single key-up, with nothing
// merged or dropped, and a repeat under Alt must be a system key like its first press.
TEST_F(Messages, AutoRepeatsAreFreshKeyDowns) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB, 0);
    // The last argument sets the event's repeat flag, the only difference from the press before
    // it.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB, 0, 1);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_TAB, SDLK_TAB, 0, 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_TAB, SDLK_TAB, 0);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 1);
    std::vector<MSG> taken = TakeAll();
    ASSERT_EQ(taken.size(), 6u);
    // One entry for each PushKey above, in the same order.
    const UINT messages[] = {WM_KEYDOWN, WM_KEYDOWN,    WM_KEYDOWN,
                             WM_KEYUP,   WM_SYSKEYDOWN, WM_SYSKEYDOWN};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].message, messages[i]);
    }
}

// The client area is 640 x 480 and its far edges are exclusive: x runs from 0 to 639 and y from 0
// to 479. So (639, 479) is delivered, while x = 640, y = 480 and x = -1 are not. The rule holds
// for releases as well as presses, and the other buttons yield nothing even inside the area.
TEST_F(Messages, LeftButtonOnlyInsideTheClientArea) {
    struct {
        const char* what;
        Uint32 type;
        Uint8 button;
        int x, y;
        bool otherWindow;
        UINT message;  // 0: none
        // The button's state after the event: 1 for a press, 0 for a release.
        WPARAM wParam;
    } const cases[] = {
        {"press inside", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, false, WM_LBUTTONDOWN, 1},
        {"release in the far corner", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 639, 479, false,
         WM_LBUTTONUP, 0},
        {"press at the origin", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0, false, WM_LBUTTONDOWN,
         1},
        {"release left of it", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, -1, 10, false, 0, 0},
        {"release right of it", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 640, 10, false, 0, 0},
        {"release below it", SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 480, false, 0, 0},
        {"right button", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 50, false, 0, 0},
        {"middle button", SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 50, false, 0, 0},
        {"another window's", SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The added 1000 makes an id that is not the layer window's; position and button would
        // otherwise be good for a message, so the id alone must stop it.
        PushButton(c.type, c.button, c.x, c.y,
                   c.otherWindow ? LayerWindowId() + 1000 : LayerWindowId());
        std::vector<MSG> taken = TakeAll();
        // A row without a message demands an empty queue, so an unwanted message of any kind fails
        // it.
        if (!c.message) {
            EXPECT_TRUE(taken.empty());
            continue;
        }
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].message, c.message);
        EXPECT_EQ(taken[0].hwnd, hwnd_);
        EXPECT_EQ(taken[0].wParam, c.wParam);
        // The position is packed with x in the low 16 bits and y in the high 16: (100, 50) becomes
        // 50 * 65536 + 100 = 3276900.
        EXPECT_EQ(taken[0].lParam, MAKELPARAM(c.x, c.y));
    }
}

// Three ways of asking the program to end must look the same to it. The signals are really raised,
// so this also needs them to be caught: their default action would end the test process on the
// spot.
TEST_F(Messages, CloseRequestAndTerminationSignalsBecomeOneWmClose) {
    struct {
        const char* what;
        void (*request)();
    } const cases[] = {
        {"the window manager's close request", [] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); }},
        {"SIGTERM", [] { raise(SIGTERM); }},
        {"SIGINT", [] { raise(SIGINT); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The procedure's records pile up over the rows, and the count of one below is meant for
        // this row alone.
        g_records.clear();
        c.request();
        // DrainMessages and not TakeAll, because the message has to be dispatched for the
        // procedure to record it.
        std::vector<MSG> taken = DrainMessages();
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].message, (UINT)WM_CLOSE);
        EXPECT_EQ(taken[0].hwnd, hwnd_);
        ASSERT_EQ(RecordsOf(WM_CLOSE).size(), 1u) << "dispatched to the procedure";
        // WM_CLOSE is only a request, and the window must outlive it; the next row needs it as
        // well.
        EXPECT_NE(g_window.sdl, nullptr) << "and the window is still there";
    }
}

// Pins down the place of WM_QUIT in the queue. A and B are pushed, A is taken, the quit is posted
// and then C is pushed; the order that must come out is B, WM_QUIT, C. A quit served at once would
// overtake B, and one held back until the queue is empty would come after C.
TEST_F(Messages, QuitFollowsTheQueuedMessagesWithItsCode) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b, 0);
    MSG msg;
    // Taking A first leaves B waiting at the moment of the quit request, which is the case that
    // matters for the order.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)'A');
    PostQuitMessage(7);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, 0);  // after the quit request

    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, (WPARAM)'B') << "queued before the request";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT) << "before the later key";
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(msg.hwnd, nullptr);
    // Loops commonly dispatch whatever they took, so a quit message without a window must pass
    // through harmlessly, with 0 as the answer.
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_TRUE(g_records.empty()) << "the quit message belongs to no window";

    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, (WPARAM)'C');
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit came once";

    // A second request after the first was consumed must work again. The code travels in the
    // unsigned wParam, so -1 is compared only after the cast back to int.
    PostQuitMessage(-1);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ((int)msg.wParam, -1) << "the code as WinMain returns it";
}

// The message is built by hand and never queued, so this tests dispatching alone: the window's
// procedure gets wParam and lParam unchanged, and its return value comes back to the caller.
TEST_F(Messages, DispatchCallsTheProcedureOfTheMessagesWindow) {
    MSG msg;
    memset(&msg, 0, sizeof msg);
    msg.hwnd = hwnd_;
    msg.message = kAnswerMessage;
    msg.wParam = 3;
    msg.lParam = 4;
    EXPECT_EQ(DispatchMessageA(&msg), 42) << "the procedure's answer";
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_EQ(g_records[0].wParam, 3u);
    EXPECT_EQ(g_records[0].lParam, 4);

    msg.hwnd = nullptr;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    // The address of a local variable serves as a handle that is not null and yet no window.
    // Dispatching must recognise its own window by comparison; going by "not null" would call the
    // procedure and add a second record.
    msg.hwnd = (HWND)&msg;
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_EQ(g_records.size(), 1u) << "no window, or not ours: not dispatched";
    // Called directly, for two messages that a program commonly passes on. Only the answers are
    // checked here, not what becomes of the window.
    EXPECT_EQ(DefWindowProcA(hwnd_, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(DefWindowProcA(hwnd_, WM_SYSKEYDOWN, VK_F4, 0), 0);
}

// TranslateMessage's answer tells whether the message was a key message, and nothing is added to
// the queue either way. The second half reuses the same record with only its message number
// changed, so that number alone must decide.
TEST_F(Messages, TranslateMakesNoCharacterMessages) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(TranslateMessage(&msg)) << "a key message";
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "no WM_CHAR follows";
    msg.message = WM_LBUTTONDOWN;
    EXPECT_FALSE(TranslateMessage(&msg));
}

// Real key presses on a display of the test's own, where nothing else can
// take the keyboard focus from the window.
struct Key {
    // All that ExpectKeys compares; the window and lParam of a real key are not checked.
    UINT message;
    WPARAM vk;
};

// Creates no window in SetUp. Each test must first switch to its private display, then create the
// window there and drain its first messages, before it calls ExpectKeys; leftover messages would
// be counted as keys.
class RealKeys : public LayerTest {
  protected:
    // Types `keys` (xdotool's words) at the window and checks the messages
    // that come, in order.
    void ExpectKeys(const std::string& keys, const std::vector<Key>& expected) {
        std::vector<std::string> xdotool = SplitWords(keys);
        // The command list starts with the program to run, followed by its arguments.
        xdotool.insert(xdotool.begin(), "xdotool");
        ToolOutput(xdotool);
        std::vector<MSG> taken;
        Uint32 start = SDL_GetTicks();
        // Keys arrive through the server some time after xdotool is done, so the queue is polled
        // for up to 3 s in all. The loop ends as soon as enough messages have come; surplus ones
        // taken in the same pass still fail the count below.
        while (taken.size() < expected.size() && SDL_GetTicks() - start < 3000) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
            SDL_Delay(2);
        }
        // Must be fatal: the loop below indexes `expected` by the number of messages taken.
        ASSERT_EQ(taken.size(), expected.size());
        for (size_t i = 0; i < taken.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(taken[i].message, expected[i].message);
            EXPECT_EQ(taken[i].wParam, expected[i].vk);
        }
    }
};

TEST_F(RealKeys, ComeThroughTheServerAsTheirMessages) {
    ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
    ASSERT_NE(Create(), nullptr);
    DrainMessages();
    // Alt goes up before Return here, so the chord ends with a mix: Alt's own release is a
    // WM_SYSKEYUP, but by the time Return is released no Alt is held and it is a plain WM_KEYUP.
    ExpectKeys("key a alt+Return F10 Escape",
               {
                   // xdotool lets go of a chord's keys in the order it pressed them.
                   {WM_KEYDOWN, 'A'},
                   {WM_KEYUP, 'A'},
                   {WM_SYSKEYDOWN, VK_MENU},
                   {WM_SYSKEYDOWN, VK_RETURN},
                   {WM_SYSKEYUP, VK_MENU},
                   {WM_KEYUP, VK_RETURN},
                   {WM_SYSKEYDOWN, VK_F10},
                   {WM_SYSKEYUP, VK_F10},
                   {WM_KEYDOWN, VK_ESCAPE},
                   {WM_KEYUP, VK_ESCAPE},
               });
}

// A window manager's Alt+Tab takes Alt's release in its grab, and SDL then
// holds Alt until it is pressed again: the keys that follow are still
// ordinary keys, as the server says, and Escape still ends the program.
TEST_F(RealKeys, FollowTheServerWhenSdlStillHoldsAlt) {
    ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
    ASSERT_NE(Create(), nullptr);
    DrainMessages();
    // Changes only SDL's idea of the modifiers; the server knows of no Alt. Were the message
    // chosen by SDL's state, Space and Escape would come as system keys. The closing alt+x shows
    // that an Alt really held still counts.
    SDL_SetModState(KMOD_LALT);  // as SDL is left after the grab
    ExpectKeys("key space Escape alt+x", {
                                             {WM_KEYDOWN, VK_SPACE},
                                             {WM_KEYUP, VK_SPACE},
                                             {WM_KEYDOWN, VK_ESCAPE},
                                             {WM_KEYUP, VK_ESCAPE},
                                             {WM_SYSKEYDOWN, VK_MENU},
                                             {WM_SYSKEYDOWN, 'X'},
                                             {WM_SYSKEYUP, VK_MENU},
                                             {WM_KEYUP, 'X'},
                                         });
}

// AltGr is Ctrl and Alt on the platform: left Ctrl, then Alt, both ordinary
// key-downs, and so is a key pressed with it. Right Alt on a layout without
// AltGr is plain Alt.
TEST_F(RealKeys, AltGrIsCtrlAndAltAndRightAltOtherwiseAlt) {
    // On the German layout one key makes two messages each way, Ctrl then Alt going down and Alt
    // then Ctrl coming up: six messages from four key events, none of them a system key. On the US
    // layout the six messages stand for six key events, the doubled VK_MENU being two different
    // Alt keys and not a repeat.
    struct {
        const char* layout;
        const char* keys;
        std::vector<Key> expected;
    } const cases[] = {
        {"de",
         "keydown ISO_Level3_Shift key q keyup ISO_Level3_Shift",
         {{WM_KEYDOWN, VK_CONTROL},
          {WM_KEYDOWN, VK_MENU},
          {WM_KEYDOWN, 'Q'},
          {WM_KEYUP, 'Q'},
          {WM_KEYUP, VK_MENU},
          {WM_KEYUP, VK_CONTROL}}},
        // xdotool holds left Alt, the modifier that Alt_R stands for, as well.
        {"us",
         "keydown Alt_R key q keyup Alt_R",
         {{WM_SYSKEYDOWN, VK_MENU},
          {WM_SYSKEYDOWN, VK_MENU},
          {WM_SYSKEYDOWN, 'Q'},
          {WM_SYSKEYUP, 'Q'},
          {WM_SYSKEYUP, VK_MENU},
          {WM_SYSKEYUP, VK_MENU}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
        // Set before the window is created, so that the layer starts up with this layout already
        // in force.
        ToolOutput({"setxkbmap", "-layout", c.layout});
        ASSERT_NE(Create(), nullptr);
        DrainMessages();
        ExpectKeys(c.keys, c.expected);
        // The order matters: the video goes down while its server still runs. Xlib ends the
        // process by default when the connection to its server breaks. Stopping the display then
        // lets the next row start on a fresh one with the default layout.
        LinuxShutdownVideo();
        StopPrivateDisplay();
    }
}

// Without a window manager the server's keyboard focus follows the
// pointer, and on a screen larger than twice the window the pointer starts
// outside it. The window takes the focus itself, as the platform gives it
// to a window that is shown, comes back or is placed: the keys reach it
// with nobody giving it the focus and the pointer elsewhere.
class UnmanagedFocus : public RealKeys {
  protected:
    // The common start of these tests. Nothing here gives the window the focus, neither a tool nor
    // a click, so any key that arrives is owed to the layer.
    void StartLargeDisplay() {
        ASSERT_TRUE(UsePrivateDisplay(kLargeXvfb));
        ASSERT_NE(Create(), nullptr);
        DrainMessages();
    }
    std::string XWindowId() {
        // xdotool takes the name as a regular expression; the anchors keep a window whose title
        // merely contains this one from matching.
        return ToolOutput({"xdotool", "search", "--name", "^" + title_ + "$"});
    }
    // With -f xdotool names the very window that has the focus; without it, it may climb to a
    // parent that has a WM_CLASS. Both ids are compared as the text xdotool prints.
    bool HasTheFocus() { return ToolOutput({"xdotool", "getwindowfocus", "-f"}) == XWindowId(); }
    // Guards the point of these tests: with the pointer inside, the keys could reach the window
    // merely because the focus follows the pointer.
    void ExpectPointerOutside() {
        std::string at = ToolOutput({"xdotool", "getmouselocation"});
        int x = -1, y = -1;
        // Reads the first two numbers and ignores the rest of the line, which also names the
        // screen and the window.
        ASSERT_EQ(sscanf(at.c_str(), "x:%d y:%d", &x, &y), 2) << at;
        Rect g = OnServer();
        // Beyond the right or the lower edge counts as outside. The edges are exclusive: for a
        // window of width 640 at x = 0, the pointer at x = 640 is already out.
        ASSERT_TRUE(x >= g.x + g.width || y >= g.y + g.height)
            << "the pointer is in the window: " << at;
    }
};

// The second row sends the pointer through the window, so that it enters and leaves: the focus
// taken at the first show must survive that and not go away with the pointer.
TEST_F(UnmanagedFocus, KeysReachTheWindowFromItsFirstShow) {
    struct {
        const char* pointer;
        const char* moves;  // xdotool's words
    } const cases[] = {
        {"where the server leaves it", ""},
        {"moved into the window and out again", "mousemove 320 240 mousemove 1200 900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointer);
        StartLargeDisplay();
        // An empty list of moves leaves the pointer untouched, and xdotool is not run at all.
        if (c.moves[0]) {
            std::vector<std::string> xdotool = SplitWords(c.moves);
            xdotool.insert(xdotool.begin(), "xdotool");
            ToolOutput(xdotool);
        }
        ExpectPointerOutside();
        ExpectKeys(
            "key a Escape",
            {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}});
        LinuxShutdownVideo();
        StopPrivateDisplay();
    }
}

// Unmapped by another client, the focus goes back to the pointer's window;
// mapped again, the window takes it again.
TEST_F(UnmanagedFocus, KeysReachTheWindowWhenItIsMappedAgain) {
    StartLargeDisplay();
    ToolOutput({"xdotool", "search", "--name", "^" + title_ + "$", "windowunmap", "--sync"});
    // Waits for the focus to be gone before mapping again; otherwise the next wait could succeed
    // on the old focus and prove nothing. PumpUntil keeps the layer's loop running meanwhile,
    // which it needs in order to see the window mapped and react.
    ASSERT_TRUE(PumpUntil([&] { return !HasTheFocus(); }, 3000));
    ToolOutput({"xdotool", "search", "--name", "^" + title_ + "$", "windowmap", "--sync"});
    ASSERT_TRUE(PumpUntil([&] { return HasTheFocus(); }, 3000));
    ExpectPointerOutside();
    ExpectKeys("key a", {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}});
}

// The full-screen switch's calls, in and out, with the focus taken away by
// another client first: placing the window takes it back.
TEST_F(UnmanagedFocus, KeysReachTheWindowBackFromFullScreen) {
    StartLargeDisplay();
    std::string root = ToolOutput({"xwininfo", "-root"});
    size_t at = root.find("Window id: ");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of "Window id: ". strtoul in base 16 accepts the 0x prefix and stops at the
    // blank after the number, and the id is handed on in decimal: "0x50d" would become "1293".
    std::string rootId = std::to_string(strtoul(root.c_str() + at + 11, nullptr, 16));
    // SDL hears of the loss before the switch: it keeps the focus only
    // where it still thinks the window has it.
    ToolOutput({"xdotool", "windowfocus", rootId});
    ASSERT_TRUE(PumpUntil(
        [] { return !(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_INPUT_FOCUS); }, 3000));
    // Only the style and the placement change here, not the display mode, so the screen stays
    // larger than the window and the pointer can remain outside it.
    SetWindowLongA(hwnd_, GWL_STYLE, (LONG)kPopupStyle);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 640, 480, SWP_FRAMECHANGED);
    // Taken away a second time, so that the way out of full screen has to win the focus by itself
    // and cannot live on what the way in gained.
    ToolOutput({"xdotool", "windowfocus", rootId});
    ASSERT_TRUE(PumpUntil(
        [] { return !(SDL_GetWindowFlags(g_window.sdl) & SDL_WINDOW_INPUT_FOCUS); }, 3000));
    SetWindowLongA(hwnd_, GWL_STYLE, (LONG)kWindowedStyle);
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 640, 480, SWP_FRAMECHANGED);
    // Clears what the two placements queued, since ExpectKeys counts every message it takes.
    DrainMessages();
    ExpectPointerOutside();
    ExpectKeys("key a", {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}});
}

}  // namespace

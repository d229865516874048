// A key's quick presses and releases against its auto-repeat, through the
// X server (XTEST) on a display of the test's own. SDL asks the server for
// no release while a key repeats, so every release that comes is a real one
// and must be a key-up; a key held past the server's repeat delay still
// repeats, each repeat marked so by SDL.
#include <string>
#include <vector>

#include "layer_harness.h"

// After the harness: X's headers define names (None, Bool, Status) as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct SdlKey {
    Uint32 type;
    SDL_Scancode scancode;
    bool repeat;
};

// SDL's key events as SDL queues them (after the layer's filter).
std::vector<SdlKey> g_sdlKeys;

int SDLCALL RecordKey(void*, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
        g_sdlKeys.push_back({event->type, event->key.keysym.scancode, event->key.repeat != 0});
    }
    return 1;
}

class KeyRepeat : public LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_TRUE(UsePrivateDisplay(kPlainXvfb));
        ASSERT_NE(Create(), nullptr);
        DrainMessages();
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
        a_ = XKeysymToKeycode(x_, XK_a);
        ASSERT_NE(a_, 0);
        g_sdlKeys.clear();
        SDL_AddEventWatch(RecordKey, nullptr);
    }
    void TearDown() override {
        SDL_DelEventWatch(RecordKey, nullptr);
        if (x_) XCloseDisplay(x_);
        LayerTest::TearDown();
    }

    // Takes messages until `count` have come or nothing came for 3 s.
    std::vector<MSG> TakeMessages(size_t count) {
        std::vector<MSG> taken;
        Uint32 last = SDL_GetTicks();
        while (taken.size() < count && SDL_GetTicks() - last < 3000) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                taken.push_back(msg);
                last = SDL_GetTicks();
            }
            SDL_Delay(2);
        }
        return taken;
    }

    Display* x_ = nullptr;
    KeyCode a_ = 0;
};

TEST_F(KeyRepeat, QuickPressesAndReleasesOfOneKeyAreEachAKeyDownAndAKeyUp) {
    // Each pair within the same millisecond, as the server takes them.
    const int kPairs = 2000;
    for (int i = 0; i < kPairs; ++i) {
        XTestFakeKeyEvent(x_, a_, True, 0);
        XTestFakeKeyEvent(x_, a_, False, 0);
    }
    XSync(x_, False);
    std::vector<MSG> taken = TakeMessages(2 * kPairs);
    int downs = 0, ups = 0, outOfOrder = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        UINT expected = i % 2 == 0 ? WM_KEYDOWN : WM_KEYUP;
        if (taken[i].message == WM_KEYDOWN) ++downs;
        if (taken[i].message == WM_KEYUP) ++ups;
        if (taken[i].message != expected || taken[i].wParam != 'A') ++outOfOrder;
    }
    EXPECT_EQ(downs, kPairs);
    EXPECT_EQ(ups, kPairs);
    EXPECT_EQ(outOfOrder, 0) << "of " << taken.size() << " messages";
    int repeats = 0, sdlDowns = 0, sdlUps = 0;
    for (const SdlKey& k : g_sdlKeys) {
        if (k.scancode != SDL_SCANCODE_A) continue;
        if (k.type == SDL_KEYDOWN) ++sdlDowns;
        if (k.type == SDL_KEYUP) ++sdlUps;
        if (k.repeat) ++repeats;
    }
    EXPECT_EQ(sdlDowns, kPairs);
    EXPECT_EQ(sdlUps, kPairs);
    EXPECT_EQ(repeats, 0) << "key-downs taken for a key's auto-repeat";
}

TEST_F(KeyRepeat, AKeyHeldRepeatsUntilItsOneRelease) {
    XAutoRepeatOn(x_);
    unsigned int delayMs = 0, intervalMs = 0;
    ASSERT_TRUE(XkbGetAutoRepeatRate(x_, XkbUseCoreKbd, &delayMs, &intervalMs));
    XTestFakeKeyEvent(x_, a_, True, 0);
    XSync(x_, False);
    // Held until SDL has had three of the server's repeats, which come from
    // the repeat delay on.
    const int kRepeats = 3;
    auto repeatsSeen = [] {
        int n = 0;
        for (const SdlKey& k : g_sdlKeys) n += k.type == SDL_KEYDOWN && k.repeat;
        return n;
    };
    std::vector<MSG> taken;
    Uint32 start = SDL_GetTicks();
    while (repeatsSeen() < kRepeats && SDL_GetTicks() - start < delayMs + 20 * intervalMs + 3000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) taken.push_back(msg);
        SDL_Delay(2);
    }
    XTestFakeKeyEvent(x_, a_, False, 0);
    XSync(x_, False);
    ASSERT_GE(repeatsSeen(), kRepeats) << "no auto-repeat came " << SDL_GetTicks() - start
                                       << " ms after the press (delay " << delayMs << " ms)";
    int downs = (int)g_sdlKeys.size();  // all key-downs so far
    std::vector<MSG> rest = TakeMessages((size_t)downs + 1 - taken.size());
    taken.insert(taken.end(), rest.begin(), rest.end());
    // One first key-down, then repeats, then one key-up.
    ASSERT_GE(g_sdlKeys.size(), (size_t)kRepeats + 2);
    for (size_t i = 0; i < g_sdlKeys.size(); ++i) {
        SCOPED_TRACE(i);
        bool last = i + 1 == g_sdlKeys.size();
        EXPECT_EQ(g_sdlKeys[i].type, (Uint32)(last ? SDL_KEYUP : SDL_KEYDOWN));
        EXPECT_EQ(g_sdlKeys[i].repeat, i > 0 && !last);
    }
    // And the window has a key-down for each, then the one key-up.
    ASSERT_EQ(taken.size(), g_sdlKeys.size());
    for (size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].message, (UINT)(i + 1 == taken.size() ? WM_KEYUP : WM_KEYDOWN));
        EXPECT_EQ(taken[i].wParam, (WPARAM)'A');
    }
}

}  // namespace

// Drives the Linux layer as the program does: a window class whose procedure
// records every message, the one window, and the message loop. The X server
// is asked about the outcome through the harness's window finder and with
// xrandr. A test that needs a display of its own (a window manager, an
// extra display mode, no GLX) starts a private virtual display; the layer
// then opens its window there.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "instance.h"
#include "joystick.h"
#include "layer_teardown.h"
#include "virtual_display.h"
#include "window_finder.h"  // Rect, Extents
#include "window_record.h"

const char kTestClass[] = "QUORLIN_LAYER_TEST";
const DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
const DWORD kPopupStyle = WS_POPUP | WS_VISIBLE;
const UINT kAnswerMessage = 0x8001;  // the recording procedure answers it with 42

// ---- The recording procedure -----------------------------------------------------

struct Record {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool contextCurrent;  // an OpenGL context was current when it came
};

extern std::vector<Record> g_records;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

std::vector<Record> RecordsOf(UINT message);

struct Size {
    int width, height;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};
std::ostream& operator<<(std::ostream& os, const Size& s);

Size SizeOf(const Record& r);

// The client sizes that WM_SIZE brought, in order.
std::vector<Size> ReportedSizes();
// The last of them; -1 x -1 while none has come, so that a test compares it
// instead of reading past an empty list.
Size LastReportedSize();

// ---- The message loop --------------------------------------------------------------

// Takes and dispatches messages until the queue is empty; returns them.
std::vector<MSG> DrainMessages();

// Runs the loop until done() holds; false after timeoutMs.
template <typename Done>
bool PumpUntil(Done done, Uint32 timeoutMs) {
    Uint32 start = SDL_GetTicks();
    for (;;) {
        DrainMessages();
        if (done()) return true;
        if (SDL_GetTicks() - start > timeoutMs) return false;
        SDL_Delay(2);
    }
}

Uint32 LayerWindowId();

// ---- What the X server says ----------------------------------------------------------

// The root window's size.
Size ScreenSize();

// ---- The fixture -------------------------------------------------------------------

// A registered class with the recording procedure and the application icon;
// the window, the layer's SDL video and any private display go afterwards.
class LayerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Before Create: the window opens on a display of the test's own, which
    // DISPLAY then names until the test ends or StopPrivateDisplay.
    bool UsePrivateDisplay(const DisplayOptions& options);
    void StopPrivateDisplay();

    HWND Create(DWORD style = kWindowedStyle, int x = 0, int y = 0, int width = 640,
                int height = 480);

    // The window titled title_ as the server has it: its client area in
    // root coordinates (-1s when there is none), whether it is viewable,
    // and the frame that the window manager put round it.
    Rect OnServer() const;
    bool ShownOnServer() const;
    Extents FrameOnServer() const;

    // The title is unique to the process: tests in parallel share a display.
    std::string title_ = "layer test " + std::to_string(getpid());
    HWND hwnd_ = nullptr;

  private:
    VirtualDisplay display_;
    std::string savedDisplay_;
    bool hadDisplay_ = false;
};

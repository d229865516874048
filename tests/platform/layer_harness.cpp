#include "layer_harness.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

std::vector<Record> g_records;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_records.push_back({hwnd, message, wParam, lParam, SDL_GL_GetCurrentContext() != nullptr});
    return message == kAnswerMessage ? 42 : DefWindowProcA(hwnd, message, wParam, lParam);
}

std::vector<Record> RecordsOf(UINT message) {
    std::vector<Record> found;
    for (const Record& r : g_records) {
        if (r.message == message) found.push_back(r);
    }
    return found;
}

std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << s.width << "x" << s.height;
}

Size SizeOf(const Record& r) { return {LOWORD(r.lParam), HIWORD(r.lParam)}; }

std::vector<Size> ReportedSizes() {
    std::vector<Size> sizes;
    for (const Record& r : RecordsOf(WM_SIZE)) sizes.push_back(SizeOf(r));
    return sizes;
}

std::vector<MSG> DrainMessages() {
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == WM_QUIT) break;
    }
    return taken;
}

Uint32 LayerWindowId() { return g_sdlWindow ? SDL_GetWindowID(g_sdlWindow) : 0; }

namespace {

// The integer after `label` in text, or -1.
int NumberAfter(const std::string& text, const std::string& label) {
    size_t at = text.find(label);
    if (at == std::string::npos) return -1;
    return atoi(text.c_str() + at + label.size());
}

}  // namespace

Geometry ServerGeometry(const std::string& title) {
    std::string info = ToolOutput({"xwininfo", "-name", title});
    return {NumberAfter(info, "Absolute upper-left X:"),
            NumberAfter(info, "Absolute upper-left Y:"), NumberAfter(info, "Width:"),
            NumberAfter(info, "Height:"), info.find("IsViewable") != std::string::npos};
}

Size ScreenSize() {
    std::string info = ToolOutput({"xwininfo", "-root"});
    return {NumberAfter(info, "Width:"), NumberAfter(info, "Height:")};
}

Extents FrameExtents(const std::string& title) {
    std::string text = ToolOutput({"xprop", "-name", title, "_NET_FRAME_EXTENTS"});
    Extents e = {0, 0, 0, 0};
    size_t at = text.find('=');
    if (at != std::string::npos) {
        sscanf(text.c_str() + at + 1, " %d, %d, %d, %d", &e.left, &e.right, &e.top, &e.bottom);
    }
    return e;
}

void LayerTest::SetUp() {
    g_records.clear();
    WNDCLASSEXA wc;
    memset(&wc, 0, sizeof wc);
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = LinuxInstance();
    wc.hIcon = LoadIconA(LinuxInstance(), MAKEINTRESOURCEA(107));
    wc.lpszClassName = kTestClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);
}

void LayerTest::TearDown() {
    LinuxShutdownVideo();
    UnregisterClassA(kTestClass, LinuxInstance());
    StopPrivateDisplay();
}

bool LayerTest::UsePrivateDisplay(const DisplayOptions& options) {
    std::string why;
    if (!StartVirtualDisplay(options, &display_, &why)) {
        ADD_FAILURE() << why;
        return false;
    }
    const char* previous = getenv("DISPLAY");
    hadDisplay_ = previous != nullptr;
    savedDisplay_ = previous ? previous : "";
    setenv("DISPLAY", display_.name.c_str(), 1);
    return true;
}

void LayerTest::StopPrivateDisplay() {
    if (display_.server < 0) return;
    StopVirtualDisplay(&display_);
    if (hadDisplay_) {
        setenv("DISPLAY", savedDisplay_.c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
}

HWND LayerTest::Create(DWORD style, int x, int y, int width, int height) {
    hwnd_ = CreateWindowExA(0, kTestClass, title_.c_str(), style, x, y, width, height, nullptr,
                            nullptr, LinuxInstance(), nullptr);
    return hwnd_;
}

/*
 * Defines the shared state with its start values: mode 0 at phase 0, empty text lines.
 */
#include "shared.h"

int g_width = 640;
int g_height = 480;

int g_state = 0;

char g_messageText[kTextLineSize];
char g_averageText[kTextLineSize];
char g_modeText[kTextLineSize];
char g_fpsText[kTextLineSize];

int g_keyLatch = 0;
int g_mouseDown = 0;

HWND g_hWnd = nullptr;
HDC g_hDC = nullptr;
HGLRC g_hRC = nullptr;

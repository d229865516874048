// The application icon as a PNG of any size, for the desktop's icon themes.
#pragma once

const int kIconSide = 32;

// rgba: the 32 x 32 picture, top row first, 4 bytes a pixel with alpha 0
// (transparent) or 255. Returns 0 when the file is written.
int WriteIconPng(const char* path, int side, const unsigned char (*rgba)[kIconSide][4]);

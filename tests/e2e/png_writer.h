// Screenshots for a person to look at after a failure: a plain RGB PNG,
// written with uncompressed deflate blocks so that it needs no library.
#pragma once

#include <string>

// rgb: height rows of width pixels, 3 bytes each, top row first.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgb);

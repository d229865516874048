// The stimulus read off a shot. The square is centred with a side of
// h / (12 tan 22.5°) = 0.2012 h for a client of any shape; the mode-1 row has
// its squares centred at -5, -2.5, 0, 2.5 and 5 eye units. Probes stay well
// inside or well outside a square's edges, so rasterisation does not matter.
#pragma once

#include "screen.h"

// The centred square is there, square and in place, in this colour: the
// points within 0.44 of a half side of its centre have the colour and the
// points 0.56 of a side off centre on both axes are black.
bool SquareIs(const Shot& shot, Rgb colour);

// No square: the centre and the probe points of the square are black.
bool NoSquare(const Shot& shot);

// White squares of the mode-1 row present from the left, 0 to 5, or -1 when
// the row is not a run from the left (a square missing between two, or a
// square only partly white).
int RowSquares(const Shot& shot);

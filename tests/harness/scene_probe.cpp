/*
 * Recognises squares in a shot by sampling a few points and comparing colours exactly. All sizes
 * follow from the shot's height alone; the width only sets the centre. Points outside the shot
 * read as black, so they can satisfy a test for black but not one for white.
 */
#include "scene_probe.h"

namespace {

// Eye units per client height at the square's depth: 2 × 12 tan 22.5°.
const double kViewHeightUnits = 24.0 * 0.41421356237309503;
// The edge lies at 0.5. For a height of 480 the side is 96.6 pixels, and the probes sit 42.5 and
// 54.1 pixels from the centre, on either side of the edge at 48.3.
const double kInside = 0.44;  // of the side, from the centre
const double kOutside = 0.56;

double SidePixels(const Shot& shot) { return 2.0 * shot.height / kViewHeightUnits; }

// The points inside a square of this centre and side: all of `colour`?
bool InsideIs(const Shot& shot, double cx, double cy, double side, Rgb colour) {
    // Nine points: the centre, the corners and the middles of the sides of the inner square.
    for (int i = -1; i <= 1; ++i) {
        for (int j = -1; j <= 1; ++j) {
            int x = (int)(cx + i * kInside * side);
            int y = (int)(cy + j * kInside * side);
            if (!(ShotPixel(shot, x, y) == colour)) return false;
        }
    }
    return true;
}

bool OutsideBlack(const Shot& shot, double cx, double cy, double side) {
    const double d = kOutside * side;
    const double points[4][2] = {{cx - d, cy}, {cx + d, cy}, {cx, cy - d}, {cx, cy + d}};
    for (const auto& p : points) {
        if (!(ShotPixel(shot, (int)p[0], (int)p[1]) == kBlack)) return false;
    }
    return true;
}

}  // namespace

bool SquareIs(const Shot& shot, Rgb colour) {
    double side = SidePixels(shot);
    double cx = shot.width / 2.0, cy = shot.height / 2.0;
    return InsideIs(shot, cx, cy, side, colour) && OutsideBlack(shot, cx, cy, side);
}

bool NoSquare(const Shot& shot) {
    return InsideIs(shot, shot.width / 2.0, shot.height / 2.0, SidePixels(shot), kBlack);
}

int RowSquares(const Shot& shot) {
    const double centres[5] = {-5.0, -2.5, 0.0, 2.5, 5.0};
    double side = SidePixels(shot);
    double pixelsPerUnit = shot.height / kViewHeightUnits;
    int count = 0;
    bool ended = false;
    for (double eyeX : centres) {
        double cx = shot.width / 2.0 + eyeX * pixelsPerUnit;
        double cy = shot.height / 2.0;
        if (InsideIs(shot, cx, cy, side, kWhite)) {
            // A white square after a gap breaks the run: white, white, black, black, black gives
            // 2, but white, black, white gives -1.
            if (ended) return -1;
            ++count;
        } else if (InsideIs(shot, cx, cy, side, kBlack)) {
            ended = true;
        } else {
            return -1;
        }
    }
    return count;
}

#pragma once
// "Segmente farbig": the segments of the last labelling, each in a colour of its own on black,
// for the screen only. A model with no UI code: it reads the segment numbers the engine keeps
// after LabelComponents (CFilterClass::SegmentAt) and makes the picture the view shows in place
// of the grey one; the working image, the bitmap and the Protokoll are not touched.

#include "platform/WinDef.h"
#include "platform/core/Dib.h"

#include <array>
#include <vector>

class CFilterClass;

// The colours, well apart in hue and all light enough to stand out on the black background. A
// fixed table, so that a picture of the same segments looks the same on every machine.
inline constexpr std::array<COLORREF, 12> g_clrSegments = {
    RGB(230, 25, 75),   RGB(60, 180, 75),   RGB(255, 225, 25),  RGB(0, 130, 200),
    RGB(245, 130, 48),  RGB(145, 30, 180),  RGB(70, 240, 240),  RGB(240, 50, 230),
    RGB(210, 245, 60),  RGB(250, 190, 212), RGB(0, 128, 128),   RGB(220, 190, 255),
};
inline constexpr int g_nSegmentColours = static_cast<int>(g_clrSegments.size());

// Two segments are neighbours when a pixel of one lies within two rows and two columns of a
// pixel of the other: they touch at a corner (4-connected segments never share an edge) or only
// one pixel of background lies between them, a crack that a student should see as a border
// between two colours, not as a line through one.
//
// The colour of each segment, an index into g_clrSegments for segments 1..K ([0] is unused;
// empty without segments). Segment n takes the first colour, counting on from (n - 1) mod 12 in
// the table's order, that no neighbour with a smaller number has; when its smaller neighbours
// hold all twelve, (n - 1) mod 12. So each number has one colour, neighbours differ whenever
// twelve colours allow it, and segments far apart go through the table in turn.
std::vector<BYTE> SegmentColourIndices(const CFilterClass& image);

// The picture the view shows: 8 bits per pixel, the image's size, index 0 (black) for the
// background and 1 + i for colour i of g_clrSegments; its palette holds those 1 + 12 colours.
vorlix::Dib SegmentPicture(const CFilterClass& image);

#pragma once
// What the view draws in place of the bitmap itself: the picture reduced by averaging (below
// 100 %), and the difference between the picture as loaded and as it is now. Both are for the
// screen only; nothing here changes the document's picture or its working image.

#include "platform/core/Dib.h"

namespace vorlix {

// The picture with each nDen x nDen block of pixels made one pixel of their mean colour, as a
// 24-bit bitmap of ceil(width / nDen) x ceil(height / nDen) pixels; the blocks of the last
// column and row hold what is left (fewer pixels). Each channel is the mean of the pixels'
// colours (through the colour table up to 8 bits), rounded to nearest.
Dib ReduceByArea(const Dib& picture, int nDen);

// |now - loaded| per pixel of two 8-bit pictures of one size, stretched so that the largest
// difference shows as 255 (d * 255 / largest, truncated; all 0 when nothing changed), as an
// 8-bit bitmap with a grey table. For any other pair (a picture that is not 8-bit never changes)
// a black picture of now's size. nLargest, when given, gets the largest difference.
Dib StretchedDifference(const Dib& now, const Dib& loaded, int* pLargest = nullptr);

// The grey level of pixel (r, c) of an 8-bit picture: its index, as the engine counts it; -1
// for another depth or a pixel outside.
int GreyLevelAt(const Dib& picture, int r, int c);

} // namespace vorlix

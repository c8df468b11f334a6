// The window with the grey levels of the top-left part of a picture as numbers.

#pragma once

#include "platform/Afx.h"

class CFilterClass;

// Opens a window owned by pOwner with the values of filter's current picture, as they are now: the
// window keeps them when the picture changes. Placed cascaded after the matrix windows still open.
void ShowMatrixWindow(const CFilterClass& filter, CWnd* pOwner, LPCTSTR lpszTitle);

#pragma once
// The clipboard, for text: what a "Kopieren" button puts there and a test reads back.

#include "platform/String.h"

// Replaces the clipboard's content with the text (UTF-8). FALSE when there is no clipboard.
BOOL AfxSetClipboardText(LPCTSTR lpszText);
// The clipboard's text, empty when it holds none.
CString AfxGetClipboardText();

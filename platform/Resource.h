#pragma once
// Resources as data. The application fills these registries at start-up (app/res); the layer
// reads them wherever a resource is loaded by id: the string table, menus, accelerator tables,
// toolbars with their bitmaps, icons. Images are XPM text, as Qt reads it.
// A registration under an id that is taken replaces the earlier one.

#include "platform/WinDef.h"

#include <string>
#include <utility>
#include <vector>

// One item of a menu resource: a command (nID, text), a separator (MF_SEPARATOR) or a popup
// (MF_POPUP with its items). The text keeps its "&" mnemonic and its "\t" shortcut text.
struct MENUITEMRESOURCE {
    UINT nFlags = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_POPUP, optionally | MF_GRAYED | MF_CHECKED
    UINT nID = 0;
    std::string strText;
    std::vector<MENUITEMRESOURCE> items;  // the popup's items
};

// A toolbar resource: button size and the command of each item, 0 for a separator. The bitmap
// with the same id holds the button images side by side, in the order of the non-separators.
struct TOOLBARRESOURCE {
    WORD wVersion = 1;
    WORD wWidth = 16;
    WORD wHeight = 15;
    std::vector<UINT> items;
};

// Strings. Text is UTF-8. The framework's own strings (AfxRes.h) have German defaults.
void AfxRegisterString(UINT nID, std::string text);
void AfxRegisterStrings(std::initializer_list<std::pair<UINT, const char*>> strings);

// Menus, accelerators and toolbars.
void AfxRegisterMenu(UINT nID, std::vector<MENUITEMRESOURCE> items);
void AfxRegisterAccelerators(UINT nID, std::vector<ACCEL> table);
void AfxRegisterToolBar(UINT nID, TOOLBARRESOURCE toolbar);

// Images as XPM (the array of lines that an XPM file declares); the lines are copied.
void AfxRegisterIcon(UINT nID, const char* const* xpm);
void AfxRegisterBitmap(UINT nID, const char* const* xpm);

namespace vorlix {

// Look-ups for the layer. Null when nothing is registered under the id.
const std::string* FindString(UINT nID);
const std::vector<MENUITEMRESOURCE>* FindMenu(UINT nID);
const std::vector<ACCEL>* FindAccelerators(UINT nID);
const TOOLBARRESOURCE* FindToolBar(UINT nID);
// The XPM lines, ready for QPixmap(const char* const[]); null when none is registered.
const char* const* FindIconXpm(UINT nID);
const char* const* FindBitmapXpm(UINT nID);

// Splits a command's string "prompt\ntooltip" into its two parts (either may be empty).
std::pair<std::string, std::string> SplitPrompt(const std::string& text);

// Forgets every registration (tests).
void ClearResources();

} // namespace vorlix

#pragma once
// Dialog templates as data. The application registers each template under its id at start-up
// (app/res); CDialog and CDialogBar build their controls from it. Positions and sizes are in
// dialog units: a quarter of the dialog font's average character width across, an eighth of its
// character height down. The items' order is the tab order; WS_GROUP starts a group.
//
// The helpers below state an item the way a resource script line does and add the styles such a
// line implies (a push button is a visible tab stop, a text starts a visible group, ...), so a
// template reads like its resource script:
//
//     AfxRegisterDialog(100, {"Info über Vorlix", 235, 55, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
//                             {DlgIcon(128, IDC_STATIC, 11, 17, 20, 20),
//                              DlgText("Vorlix Version 1.0", IDC_STATIC, 40, 10, 119, 8, SS_NOPREFIX),
//                              DlgDefPushButton("OK", IDOK, 178, 7, 50, 14, WS_GROUP)}});

#include "platform/Geometry.h"
#include "platform/WinDef.h"

#include <string>
#include <vector>

// The id of controls that nobody addresses.
inline constexpr int IDC_STATIC = -1;

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_CENTER = 0x0800;

// Push buttons.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;

// Static controls.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_NOPREFIX = 0x0080;

// Edit controls.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_READONLY = 0x0800;

// Combo boxes: CBS_DROPDOWNLIST is a list to pick from, nothing to type.
inline constexpr DWORD CBS_DROPDOWNLIST = 0x0003;

// Trackbars. Without TBS_AUTOTICKS a trackbar marks only its two ends.
inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;
inline constexpr DWORD TBS_HORZ = 0x0000;
inline constexpr DWORD TBS_TOP = 0x0004;
inline constexpr DWORD TBS_BOTTOM = 0x0000;
inline constexpr DWORD TBS_LEFT = 0x0004;
inline constexpr DWORD TBS_RIGHT = 0x0000;
inline constexpr DWORD TBS_BOTH = 0x0008;
inline constexpr DWORD TBS_NOTICKS = 0x0010;

enum class DlgItemKind { PushButton, Static, Edit, Trackbar, Icon, ComboBox, NumberBox };

// One control of a template.
struct DLGITEMRESOURCE {
    DlgItemKind kind = DlgItemKind::Static;
    int nID = IDC_STATIC;
    std::string strText;  // push button and static text; "\n" breaks the line
    UINT nIconID = 0;     // icon: the icon resource it shows
    int x = 0;            // position and size in dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD dwStyle = 0;    // WS_VISIBLE, WS_TABSTOP, WS_GROUP, WS_BORDER, WS_DISABLED and the kind's styles
};

// A whole template: the window's caption, size and styles, its font and its controls.
struct DIALOGRESOURCE {
    std::string strCaption;
    int cx = 0;           // size of the client area in dialog units
    int cy = 0;
    DWORD dwStyle = 0;    // WS_POPUP or WS_CHILD, WS_VISIBLE, WS_CAPTION, WS_SYSMENU, DS_CENTER, ...
    DWORD dwExStyle = 0;  // WS_EX_TOOLWINDOW
    std::vector<DLGITEMRESOURCE> items;
    std::string strFontName = "MS Sans Serif";
    int nPointSize = 8;
};

// Resource-script statements.
DLGITEMRESOURCE DlgPushButton(std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
DLGITEMRESOURCE DlgDefPushButton(std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
// Left-aligned text; long lines wrap at word boundaries within the control.
DLGITEMRESOURCE DlgText(std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
// With ES_MULTILINE the edit holds lines ("\n" breaks them) in the fixed-pitch font, so that
// columns of numbers line up; it scrolls and sends no EN_CHANGE. Without WS_HSCROLL its long
// lines wrap at word boundaries in the control's width, as on Win32. ES_READONLY: the user can
// select and copy the text but not change it.
DLGITEMRESOURCE DlgEdit(int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
// A drop-down list (CBS_DROPDOWNLIST); cy is the height of the closed box. A CComboBox answers
// for it; picking an entry sends CBN_SELCHANGE, SetCurSel does not.
DLGITEMRESOURCE DlgComboBox(int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
// A trackbar (horizontal unless TBS_VERT); it is a tab stop only when dwStyle says WS_TABSTOP.
DLGITEMRESOURCE DlgTrackbar(int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
// A field for a decimal number with arrows beside it (an edit with its up-down control); a
// CNumberBox answers for it. What the user sets sends EN_CHANGE, what code sets does not.
DLGITEMRESOURCE DlgNumberBox(int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);
// The icon is shown at its own size at (x, y); cx and cy are kept but not used.
DLGITEMRESOURCE DlgIcon(UINT nIconID, int nID, int x, int y, int cx, int cy, DWORD dwStyle = 0);

// Registers a template; a registration under an id that is taken replaces the earlier one.
void AfxRegisterDialog(UINT nIDTemplate, DIALOGRESOURCE dialog);

namespace vorlix {

// The template registered under the id, or null.
const DIALOGRESOURCE* FindDialog(UINT nIDTemplate);

// The dialog font's base units in pixels: its average character width and its character height.
struct DialogBaseUnits {
    int cxChar = 0;
    int cyChar = 0;
};

// Dialog units to pixels, each edge on its own and rounded to the nearest pixel:
// x * cxChar / 4 across and y * cyChar / 8 down.
CRect MapDialogRect(const CRect& rcDialogUnits, DialogBaseUnits base);

} // namespace vorlix

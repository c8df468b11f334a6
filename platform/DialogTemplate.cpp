/*
 * Keeps the registry of dialog templates in a map keyed by template id, provides the builders that
 * turn resource-script-like item lines into DLGITEMRESOURCE values with the styles each kind
 * implies, and converts dialog units to pixels. FindDialog returns a pointer into the map, so a
 * later registration under the same id changes what that pointer shows.
 */
#include "platform/DialogTemplate.h"

#include <cstdint>
#include <map>
#include <utility>

namespace {

// The common body of the builders; each kind only chooses its kind and styles.
DLGITEMRESOURCE Item(DlgItemKind kind, std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    DLGITEMRESOURCE item;
    item.kind = kind;
    item.nID = nID;
    item.strText = std::move(text);
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.dwStyle = dwStyle;
    return item;
}

// A function-local static, built on first use, so registrations made during other static
// initialisation find it ready.
std::map<UINT, DIALOGRESOURCE>& Dialogs() {
    static std::map<UINT, DIALOGRESOURCE> dialogs;
    return dialogs;
}

// n * numerator / denominator rounded to the nearest integer, halves away from zero.
int MulDiv(int n, int numerator, int denominator) {
    // A zero denominator gives 0 instead of dividing.
    if (denominator == 0)
        return 0;
    // The product is taken in 64 bits, so large coordinates times base units cannot overflow int.
    const std::int64_t product = std::int64_t{n} * numerator;
    const std::int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    // Rounds the magnitudes and then applies the sign, so halves go away from zero: -3 * 6 / 4
    // gives (18 + 2) / 4 = 5, then -5.
    const bool bNegative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude =
        ((product < 0 ? -product : product) + half) / (denominator < 0 ? -denominator : denominator);
    return static_cast<int>(bNegative ? -magnitude : magnitude);
}

} // namespace

// The caller's dwStyle is ORed in: it can add styles, never remove the implied ones such as
// WS_TABSTOP.
DLGITEMRESOURCE DlgPushButton(std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    return Item(DlgItemKind::PushButton, std::move(text), nID, x, y, cx, cy,
                BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP | dwStyle);
}

DLGITEMRESOURCE DlgDefPushButton(std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    return Item(DlgItemKind::PushButton, std::move(text), nID, x, y, cx, cy,
                BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | dwStyle);
}

DLGITEMRESOURCE DlgText(std::string text, int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    return Item(DlgItemKind::Static, std::move(text), nID, x, y, cx, cy, SS_LEFT | WS_VISIBLE | WS_GROUP | dwStyle);
}

DLGITEMRESOURCE DlgEdit(int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    return Item(DlgItemKind::Edit, {}, nID, x, y, cx, cy, ES_LEFT | WS_VISIBLE | WS_BORDER | WS_TABSTOP | dwStyle);
}

DLGITEMRESOURCE DlgComboBox(int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    return Item(DlgItemKind::ComboBox, {}, nID, x, y, cx, cy, CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP | dwStyle);
}

DLGITEMRESOURCE DlgNumberBox(int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    return Item(DlgItemKind::NumberBox, {}, nID, x, y, cx, cy, WS_VISIBLE | WS_TABSTOP | WS_BORDER | dwStyle);
}

DLGITEMRESOURCE DlgTrackbar(int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    // Unlike the other input kinds, no WS_TABSTOP is implied.
    return Item(DlgItemKind::Trackbar, {}, nID, x, y, cx, cy, WS_VISIBLE | dwStyle);
}

DLGITEMRESOURCE DlgIcon(UINT nIconID, int nID, int x, int y, int cx, int cy, DWORD dwStyle) {
    DLGITEMRESOURCE item = Item(DlgItemKind::Icon, {}, nID, x, y, cx, cy, SS_ICON | WS_VISIBLE | dwStyle);
    item.nIconID = nIconID;
    return item;
}

void AfxRegisterDialog(UINT nIDTemplate, DIALOGRESOURCE dialog) {
    // operator[] assigns over an existing entry, so the last registration under an id wins.
    Dialogs()[nIDTemplate] = std::move(dialog);
}

namespace vorlix {

const DIALOGRESOURCE* FindDialog(UINT nIDTemplate) {
    const auto it = Dialogs().find(nIDTemplate);
    return it == Dialogs().end() ? nullptr : &it->second;
}

// Each edge is rounded on its own, so a pixel width can differ by one from its mapped unit width:
// with cxChar 6, units 1 to 2 map to 2 to 3 (1 pixel) while a width of 1 unit maps to 2.
CRect MapDialogRect(const CRect& rc, DialogBaseUnits base) {
    return CRect(MulDiv(rc.left, base.cxChar, 4), MulDiv(rc.top, base.cyChar, 8),
                 MulDiv(rc.right, base.cxChar, 4), MulDiv(rc.bottom, base.cyChar, 8));
}

} // namespace vorlix

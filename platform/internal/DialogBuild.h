#pragma once
// Private to the layer and its tests: how a dialog template becomes Qt widgets. CDialog and
// CDialogBar both build their controls here.

#include "platform/DialogTemplate.h"
#include "platform/Wnd.h"

#include <QFont>

#include <memory>
#include <vector>

class QSlider;
class QWidget;

namespace vorlix::internal {

// A number box (DlgNumberBox) shows the decimals CNumberBox::SetDecimals asks for, kept in this
// property of its widget, and holds its value with g_nNumberBoxHeldDecimals, enough for every
// double of 0.01 and more to keep its digits.
inline constexpr const char* g_pszNumberBoxShownDecimals = "vorlixShownDecimals";
inline constexpr int g_nNumberBoxHeldDecimals = 17;

// Linux has no "MS Sans Serif": a template's font is the application's default font at the
// template's point size.
QFont DialogFont(const DIALOGRESOURCE& dialog);

// The font of multi-line texts (ES_MULTILINE), whose columns of numbers must line up: one whose
// letters, digits, blank and point all have the same width, at nPointSize (the system's size when
// not above 0).
QFont ColumnFont(int nPointSize);

// Base units of a font as the Win32 platform measures them: the average width of the 52 Latin
// letters, rounded, and the character height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

// The controls of one dialog or dialog bar. Each control's widget is wrapped in a window that
// carries the control's id (a CSliderCtrl for a trackbar, a plain CWnd otherwise), so GetDlgItem
// finds it. The wrappers live here until a member object takes a control over (Bind).
//
// Push buttons report BN_CLICKED and edits EN_CHANGE (only for what the user typed or pasted,
// never for text set from code) as WM_COMMAND to the window that holds the controls.
class DialogControls {
public:
    DialogControls() = default;
    DialogControls(const DialogControls&) = delete;
    DialogControls& operator=(const DialogControls&) = delete;
    ~DialogControls();

    // Creates the template's controls as children of pParent, whose font is the template's, and
    // places them with the base units. Controls of an earlier Build are dropped first.
    void Build(const DIALOGRESOURCE& dialog, QWidget* pParent, DialogBaseUnits base);

    // Hands control nID over to rControl (which has no window yet); the layer's own wrapper of it
    // goes. FALSE when there is no such control of ours.
    bool Bind(int nID, CWnd& rControl);

    void Clear();

private:
    std::vector<std::unique_ptr<CWnd>> m_wrappers;
};

// Page size and tick marks of a trackbar after its range changed.
void UpdateSliderSteps(QSlider* pSlider);

} // namespace vorlix::internal

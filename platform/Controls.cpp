/*
 * Gives the dialog-template controls their behaviour by acting on the Qt widget behind each
 * control object: a slider, a number field with arrows, a drop-down list and a single- or
 * multi-line edit. Each method finds its widget anew through WidgetOf and a qobject_cast. When the
 * control has no widget of the expected kind, a method does nothing or returns 0, 0.0 or CB_ERR.
 * The slider and number-box setters block the widget's signals, so a value set by code is not
 * reported as the user's change.
 */
#include "platform/Controls.h"

#include "platform/internal/DialogBuild.h"
#include "platform/internal/WndImpl.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QSlider>

using namespace vorlix::internal;

namespace {

// Null when the control has no widget or its widget is not a QSlider; every caller checks for that
// before use.
QSlider* SliderOf(const CSliderCtrl* pCtrl) {
    return qobject_cast<QSlider*>(WidgetOf(pCtrl));
}

QDoubleSpinBox* NumberBoxOf(const CNumberBox* pCtrl) {
    return qobject_cast<QDoubleSpinBox*>(WidgetOf(pCtrl));
}

QComboBox* ComboOf(const CComboBox* pCtrl) {
    return qobject_cast<QComboBox*>(WidgetOf(pCtrl));
}

} // namespace

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

// What code sets is no move of the user's: no WM_HSCROLL for it.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    QSlider* pSlider = SliderOf(this);
    if (!pSlider)
        return;
    const QSignalBlocker quiet(pSlider);
    pSlider->setRange(nMin, nMax);
    UpdateSliderSteps(pSlider);
    if (bRedraw)
        pSlider->update();
}

void CSliderCtrl::SetPos(int nPos) {
    if (QSlider* pSlider = SliderOf(this)) {
        const QSignalBlocker quiet(pSlider);
        pSlider->setValue(nPos);
    }
}

int CSliderCtrl::GetPos() const {
    const QSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->value() : 0;
}

IMPLEMENT_DYNAMIC(CNumberBox, CWnd)

// What code sets is no edit of the user's: no EN_CHANGE for it.
void CNumberBox::SetRange(double dMin, double dMax) {
    if (QDoubleSpinBox* pBox = NumberBoxOf(this)) {
        const QSignalBlocker quiet(pBox);
        pBox->setRange(dMin, dMax);
    }
}

void CNumberBox::SetDecimals(int nDecimals, double dStep) {
    if (QDoubleSpinBox* pBox = NumberBoxOf(this)) {
        const QSignalBlocker quiet(pBox);
        // Shown with nDecimals; held with enough for any value set or typed to keep its digits.
        pBox->setProperty(g_pszNumberBoxShownDecimals, nDecimals);
        // std::max keeps the held count at least g_nNumberBoxHeldDecimals, so asking to show 0
        // decimals still stores fractional values; only the property records the count to show.
        pBox->setDecimals(std::max(nDecimals, g_nNumberBoxHeldDecimals));
        pBox->setSingleStep(dStep);
    }
}

void CNumberBox::SetValue(double dValue) {
    if (QDoubleSpinBox* pBox = NumberBoxOf(this)) {
        const QSignalBlocker quiet(pBox);
        pBox->setValue(dValue);
    }
}

double CNumberBox::GetValue() const {
    const QDoubleSpinBox* pBox = NumberBoxOf(this);
    return pBox ? pBox->value() : 0.0;
}

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

int CComboBox::AddString(LPCTSTR lpszString) {
    QComboBox* pCombo = ComboOf(this);
    if (!pCombo)
        return CB_ERR;
    // A new entry leaves the selection as it is (Qt would select the first one added).
    const int nSelected = pCombo->currentIndex();
    pCombo->addItem(ToQt(lpszString));
    // When nothing was selected, nSelected is -1 and the list goes back to having no selection.
    pCombo->setCurrentIndex(nSelected);
    // The new entry is always last, so e.g. adding a third entry returns 2.
    return pCombo->count() - 1;
}

void CComboBox::ResetContent() {
    if (QComboBox* pCombo = ComboOf(this))
        pCombo->clear();
}

int CComboBox::GetCount() const {
    const QComboBox* pCombo = ComboOf(this);
    return pCombo ? pCombo->count() : 0;
}

int CComboBox::GetCurSel() const {
    const QComboBox* pCombo = ComboOf(this);
    // currentIndex is -1 for an empty list or after SetCurSel(-1); that, like a missing widget,
    // maps to CB_ERR.
    return pCombo && pCombo->currentIndex() >= 0 ? pCombo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    QComboBox* pCombo = ComboOf(this);
    // Indices -1 through count - 1 pass; -1 clears the selection yet still returns CB_ERR, as the
    // header says.
    if (!pCombo || nSelect >= pCombo->count() || nSelect < -1)
        return CB_ERR;
    pCombo->setCurrentIndex(nSelect);
    return nSelect < 0 ? CB_ERR : nSelect;
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    const QComboBox* pCombo = ComboOf(this);
    // An index out of range or a missing widget empties rString rather than leaving it unchanged.
    rString = pCombo && nIndex >= 0 && nIndex < pCombo->count() ? FromQt(pCombo->itemText(nIndex)) : CString();
}

IMPLEMENT_DYNAMIC(CEdit, CWnd)

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    QWidget* pWidget = WidgetOf(this);
    if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget)) {
        QTextCursor cursor(pText->document());
        // characterCount includes the document's closing paragraph separator, so "abc" gives 4 - 1
        // = 3.
        const int nLength = pText->document()->characterCount() - 1;
        if (nStartChar < 0) {
            // A fresh cursor moved to the end with no anchor kept is a caret with nothing
            // selected.
            cursor.movePosition(QTextCursor::End);
        } else {
            // Both ends are clamped to the length, so SetSel(10, 20) on "abc" leaves an empty
            // selection at 3.
            cursor.setPosition(std::min(nStartChar, nLength));
            cursor.setPosition(nEndChar < 0 ? nLength : std::min(nEndChar, nLength), QTextCursor::KeepAnchor);
        }
        pText->setTextCursor(cursor);
    } else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget)) {
        // setSelection takes a start and a length: SetSel(1, -1) on "abcd" gives start 1 and
        // length 4 - 1 = 3.
        const int nLength = static_cast<int>(pEdit->text().size());
        if (nStartChar < 0)
            pEdit->setCursorPosition(nLength);
        else
            pEdit->setSelection(std::min(nStartChar, nLength),
                                (nEndChar < 0 ? nLength : std::min(nEndChar, nLength)) - std::min(nStartChar, nLength));
    }
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
    QWidget* pWidget = WidgetOf(this);
    // Carriage returns are removed, leaving \n alone to break lines, so text with \r\n line ends
    // inserts one break per line.
    const QString text = ToQt(lpszNewText).remove(u'\r');
    // textCursor returns a copy, but the copy edits the same document, so the text replaces the
    // selection or lands at the caret.
    if (auto* pText = qobject_cast<QPlainTextEdit*>(pWidget))
        pText->textCursor().insertText(text);
    else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
        pEdit->insert(text);
}

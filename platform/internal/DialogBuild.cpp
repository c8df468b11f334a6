#include "platform/internal/DialogBuild.h"

#include "platform/Controls.h"
#include "platform/Resource.h"
#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QValidator>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <climits>

namespace vorlix::internal {

namespace {

constexpr int g_nDefaultPointSize = 8;
constexpr const char* g_pszAutoTicks = "vorlixAutoTicks";

// A static's text as shown: "&&" is one "&", a single "&" only marks a mnemonic (statics here
// have no buddy to jump to, so the mark is dropped).
QString StaticText(const DLGITEMRESOURCE& item) {
    const QString text = QString::fromStdString(item.strText);
    if (item.dwStyle & SS_NOPREFIX)
        return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            shown += text[i];
        else if (i + 1 < text.size())
            shown += text[++i];  // "&x" shows x, "&&" shows "&"
    }
    return shown;
}

// Sends WM_COMMAND(id, nCode) from the control's widget to the window that holds it.
void Notify(QWidget* pControl, UINT nCode) {
    CWnd* pCtrl = WndOf(pControl);
    CWnd* pHolder = WndOfAncestor(pControl->parentWidget());
    if (!pCtrl || !pHolder)
        return;
    const int nID = pCtrl->GetDlgCtrlID();
    pHolder->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(nID), nCode),
                         reinterpret_cast<LPARAM>(pCtrl->GetSafeHwnd()));
}

// Sends WM_HSCROLL from a trackbar the user moved to the window that holds it.
void NotifyScroll(QSlider* pSlider, UINT nCode) {
    CWnd* pCtrl = WndOf(pSlider);
    CWnd* pHolder = WndOfAncestor(pSlider->parentWidget());
    if (!pCtrl || !pHolder)
        return;
    pHolder->SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, static_cast<UINT>(pSlider->value())),
                         reinterpret_cast<LPARAM>(pCtrl->GetSafeHwnd()));
}

// A number field with arrows that shows a decimal point whatever the locale and takes a comma
// as well, as typed on German keyboards. It shows its value with the decimals asked for
// (CNumberBox::SetDecimals), or with every digit it needs when those would round it.
class NumberBox : public QDoubleSpinBox {
public:
    explicit NumberBox(QWidget* pParent) : QDoubleSpinBox(pParent) { setLocale(QLocale::c()); }

protected:
    QString textFromValue(double dValue) const override {
        const QVariant shown = property(g_pszNumberBoxShownDecimals);
        const QString fixed = locale().toString(dValue, 'f', shown.isValid() ? shown.toInt() : decimals());
        bool bOk = false;
        if (locale().toDouble(fixed, &bOk) == dValue && bOk)
            return fixed;
        return locale().toString(dValue, 'g', QLocale::FloatingPointShortest);
    }
    QValidator::State validate(QString& text, int& pos) const override {
        text.replace(u',', u'.');
        return QDoubleSpinBox::validate(text, pos);
    }
    double valueFromText(const QString& text) const override {
        QString pointed = text;
        return QDoubleSpinBox::valueFromText(pointed.replace(u',', u'.'));
    }
};

QWidget* MakeNumberBox(const DLGITEMRESOURCE&, QWidget* pParent) {
    auto* pBox = new NumberBox(pParent);
    pBox->setKeyboardTracking(false);
    // valueChanged from code is blocked by CNumberBox, so what arrives here is the user's.
    QObject::connect(pBox, &QDoubleSpinBox::valueChanged, pBox, [pBox] { Notify(pBox, EN_CHANGE); });
    return pBox;
}

QWidget* MakePushButton(const DLGITEMRESOURCE& item, QWidget* pParent) {
    auto* pButton = new QPushButton(QString::fromStdString(item.strText), pParent);
    if ((item.dwStyle & 0x0F) == BS_DEFPUSHBUTTON)
        pButton->setDefault(true);
    QObject::connect(pButton, &QPushButton::clicked, pButton, [pButton] { Notify(pButton, BN_CLICKED); });
    return pButton;
}

QWidget* MakeStatic(const DLGITEMRESOURCE& item, QWidget* pParent) {
    auto* pLabel = new QLabel(pParent);
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setText(StaticText(item));
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setWordWrap(true);
    return pLabel;
}

// The widest word of a static's text: what word wrapping cannot break.
int WidestWord(const QLabel* pLabel) {
    const QFontMetrics metrics(pLabel->font());
    int nWidest = 0;
    for (const QString& line : pLabel->text().split(u'\n'))
        for (const QString& word : line.split(u' ', Qt::SkipEmptyParts))
            nWidest = std::max(nWidest, metrics.horizontalAdvance(word));
    return nWidest;
}

// Templates are laid out for the fonts they were made with; a word of the desktop's font can
// be wider than its static. Such a static grows to the right into the free space before the
// next control beside it, never over that control, so the word is not cut off.
void WidenCutStatics(const std::vector<QLabel*>& statics, const QWidget* pParent) {
    for (QLabel* pLabel : statics) {
        const QRect rc = pLabel->geometry();
        const int nWant = rc.left() + WidestWord(pLabel) + 1;
        if (nWant <= rc.right() + 1)
            continue;
        int nLimit = INT_MAX;
        for (const QObject* pObject : pParent->children()) {
            const auto* pOther = qobject_cast<const QWidget*>(pObject);
            if (!pOther || pOther == pLabel || pOther->isWindow())
                continue;
            const QRect other = pOther->geometry();
            if (other.left() > rc.left() && other.top() <= rc.bottom() && other.bottom() >= rc.top())
                nLimit = std::min(nLimit, other.left());
        }
        if (nLimit > rc.right() + 1)
            pLabel->resize(std::min(nWant, nLimit) - rc.left(), rc.height());
    }
}

namespace {

// Whether the font gives these characters one width, which is what makes columns line up. Some
// fonts whose characters do have one width (Noto Sans Mono) do not call themselves fixed-pitch,
// so the widths are measured instead of asking.
bool LinesUpColumns(const QFont& font) {
    const QFontMetrics metrics(font);
    const int nWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    for (QChar ch : QStringLiteral("i0W. -"))
        if (metrics.horizontalAdvance(ch) != nWidth)
            return false;
    return true;
}

} // namespace

QFont ColumnFont(int nPointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (nPointSize > 0)
        font.setPointSize(nPointSize);
    if (LinesUpColumns(font))
        return font;
    // The system's fixed font is none: the first family on the machine that is.
    for (const QString& family : QFontDatabase::families()) {
        QFont candidate(family, font.pointSize());
        if (LinesUpColumns(candidate))
            return candidate;
    }
    return font;
}

QWidget* MakeEdit(const DLGITEMRESOURCE& item, QWidget* pParent) {
    if (item.dwStyle & ES_MULTILINE) {
        auto* pText = new QPlainTextEdit(pParent);
        pText->setReadOnly((item.dwStyle & ES_READONLY) != 0);
        pText->setLineWrapMode((item.dwStyle & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        pText->setFont(ColumnFont(pParent->font().pointSize()));
        if (!(item.dwStyle & WS_BORDER))
            pText->setFrameShape(QFrame::NoFrame);
        return pText;
    }
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setFrame((item.dwStyle & WS_BORDER) != 0);
    // textEdited comes only from the user (typing, pasting, undo), never from setText.
    QObject::connect(pEdit, &QLineEdit::textEdited, pEdit, [pEdit] { Notify(pEdit, EN_CHANGE); });
    pEdit->setReadOnly((item.dwStyle & ES_READONLY) != 0);
    return pEdit;
}

QWidget* MakeComboBox(const DLGITEMRESOURCE&, QWidget* pParent) {
    auto* pCombo = new QComboBox(pParent);
    // activated comes only from the user's pick, never from setCurrentIndex.
    QObject::connect(pCombo, &QComboBox::activated, pCombo, [pCombo] { Notify(pCombo, CBN_SELCHANGE); });
    return pCombo;
}

QWidget* MakeTrackbar(const DLGITEMRESOURCE& item, QWidget* pParent) {
    const bool bVertical = (item.dwStyle & TBS_VERT) != 0;
    auto* pSlider = new QSlider(bVertical ? Qt::Vertical : Qt::Horizontal, pParent);
    if (item.dwStyle & TBS_NOTICKS)
        pSlider->setTickPosition(QSlider::NoTicks);
    else if (item.dwStyle & TBS_BOTH)
        pSlider->setTickPosition(QSlider::TicksBothSides);
    else if (item.dwStyle & TBS_TOP)  // TBS_LEFT on a vertical one
        pSlider->setTickPosition(QSlider::TicksAbove);
    else
        pSlider->setTickPosition(QSlider::TicksBelow);
    pSlider->setProperty(g_pszAutoTicks, (item.dwStyle & TBS_AUTOTICKS) != 0);
    pSlider->setRange(0, 100);  // a new trackbar's range
    UpdateSliderSteps(pSlider);
    // CSliderCtrl blocks the signals of what code sets, so these are the user's moves.
    QObject::connect(pSlider, &QSlider::valueChanged, pSlider,
                     [pSlider] { NotifyScroll(pSlider, pSlider->isSliderDown() ? TB_THUMBTRACK : TB_ENDTRACK); });
    return pSlider;
}

QWidget* MakeIcon(const DLGITEMRESOURCE& item, QWidget* pParent) {
    auto* pLabel = new QLabel(pParent);
    if (const char* const* xpm = FindIconXpm(item.nIconID))
        pLabel->setPixmap(QPixmap(xpm));
    return pLabel;
}

} // namespace

QFont DialogFont(const DIALOGRESOURCE& dialog) {
    QFont font = QApplication::font();
    font.setPointSize(dialog.nPointSize > 0 ? dialog.nPointSize : g_nDefaultPointSize);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int cxLetters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits{(cxLetters / 26 + 1) / 2, metrics.height()};
}

DialogControls::~DialogControls() = default;

void DialogControls::Build(const DIALOGRESOURCE& dialog, QWidget* pParent, DialogBaseUnits base) {
    Clear();
    std::vector<QLabel*> statics;
    for (const DLGITEMRESOURCE& item : dialog.items) {
        QWidget* pWidget = nullptr;
        std::unique_ptr<CWnd> pWnd;
        switch (item.kind) {
        case DlgItemKind::PushButton: pWidget = MakePushButton(item, pParent); break;
        case DlgItemKind::Static: pWidget = MakeStatic(item, pParent); break;
        case DlgItemKind::Edit: pWidget = MakeEdit(item, pParent); break;
        case DlgItemKind::Trackbar:
            pWidget = MakeTrackbar(item, pParent);
            pWnd = std::make_unique<CSliderCtrl>();
            break;
        case DlgItemKind::Icon: pWidget = MakeIcon(item, pParent); break;
        case DlgItemKind::ComboBox:
            pWidget = MakeComboBox(item, pParent);
            pWnd = std::make_unique<CComboBox>();
            break;
        case DlgItemKind::NumberBox:
            pWidget = MakeNumberBox(item, pParent);
            pWnd = std::make_unique<CNumberBox>();
            break;
        }
        if (!pWnd)
            pWnd = std::make_unique<CWnd>();

        const CRect rc = MapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), base);
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget); pLabel && item.kind == DlgItemKind::Icon &&
                                                            !pLabel->pixmap().isNull())
            pWidget->setGeometry(rc.left, rc.top, pLabel->pixmap().width(), pLabel->pixmap().height());
        else
            pWidget->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());

        const bool bTakesFocus = item.kind == DlgItemKind::PushButton || item.kind == DlgItemKind::Edit ||
                                 item.kind == DlgItemKind::Trackbar || item.kind == DlgItemKind::ComboBox ||
                                 item.kind == DlgItemKind::NumberBox;
        if (!bTakesFocus)
            pWidget->setFocusPolicy(Qt::NoFocus);
        else
            pWidget->setFocusPolicy((item.dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        pWidget->setEnabled((item.dwStyle & WS_DISABLED) == 0);
        pWidget->setHidden((item.dwStyle & WS_VISIBLE) == 0);

        AttachWidget(pWnd.get(), pWidget, item.nID);
        m_wrappers.push_back(std::move(pWnd));
        if (item.kind == DlgItemKind::Static)
            statics.push_back(static_cast<QLabel*>(pWidget));
    }
    WidenCutStatics(statics, pParent);
}

bool DialogControls::Bind(int nID, CWnd& rControl) {
    auto it = std::find_if(m_wrappers.begin(), m_wrappers.end(),
                           [nID](const std::unique_ptr<CWnd>& p) { return p->GetSafeHwnd() && p->GetDlgCtrlID() == nID; });
    if (it == m_wrappers.end() || rControl.GetSafeHwnd())
        return false;
    QWidget* pWidget = DetachWidget(it->get());
    m_wrappers.erase(it);
    AttachWidget(&rControl, pWidget, nID);
    return true;
}

void DialogControls::Clear() {
    m_wrappers.clear();
}

void UpdateSliderSteps(QSlider* pSlider) {
    const long long nRange = static_cast<long long>(pSlider->maximum()) - pSlider->minimum();
    const int nSpan = static_cast<int>(std::clamp(nRange, 1LL, static_cast<long long>(INT_MAX)));
    pSlider->setSingleStep(1);
    pSlider->setPageStep(std::max(1, nSpan / 5));
    pSlider->setTickInterval(pSlider->property(g_pszAutoTicks).toBool() ? 1 : nSpan);
}

} // namespace vorlix::internal

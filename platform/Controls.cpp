#include "platform/Controls.h"

#include "platform/internal/DialogBuild.h"
#include "platform/internal/WndImpl.h"

#include <QSlider>

using namespace vorlix::internal;

namespace {

QSlider* SliderOf(const CSliderCtrl* pCtrl) {
    return qobject_cast<QSlider*>(WidgetOf(pCtrl));
}

} // namespace

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    QSlider* pSlider = SliderOf(this);
    if (!pSlider)
        return;
    pSlider->setRange(nMin, nMax);
    UpdateSliderSteps(pSlider);
    if (bRedraw)
        pSlider->update();
}

void CSliderCtrl::SetPos(int nPos) {
    if (QSlider* pSlider = SliderOf(this))
        pSlider->setValue(nPos);
}

int CSliderCtrl::GetPos() const {
    const QSlider* pSlider = SliderOf(this);
    return pSlider ? pSlider->value() : 0;
}

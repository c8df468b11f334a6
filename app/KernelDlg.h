#pragma once
// "Eigene Faltmatrix...": a 3x3 or 5x5 grid of weights, the multiplier and the output rule, to
// start from a preset or the kernel used last. Numbers with a decimal point or a comma; what is
// no number is said below the grid, and the dialog stays open.

#include "engine/CustomKernel.h"
#include "platform/Afx.h"

class CKernelDlg : public CDialog {
public:
    explicit CKernelDlg(const CustomKernel& kernel);

    // What the dialog opens with, and after OK what it asks for.
    CustomKernel m_kernel;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnPreset();
    void OnSize();
    DECLARE_MESSAGE_MAP()

private:
    // The kernel's numbers into the fields; the grid's outer ring is off for a 3x3 kernel.
    void ShowKernel(const CustomKernel& kernel);
    void ShowSize(int nSize);
    CComboBox m_comboPreset;
    CComboBox m_comboSize;
    CComboBox m_comboRule;
};

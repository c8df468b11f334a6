#include "platform/Clipboard.h"

#include "platform/internal/WndImpl.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace vorlix::internal;

BOOL AfxSetClipboardText(LPCTSTR lpszText) {
    QClipboard* pClipboard = QGuiApplication::clipboard();
    if (!pClipboard)
        return FALSE;
    pClipboard->setText(ToQt(lpszText));
    return TRUE;
}

CString AfxGetClipboardText() {
    const QClipboard* pClipboard = QGuiApplication::clipboard();
    return pClipboard ? FromQt(pClipboard->text()) : CString();
}

#include "platform/core/MessageBox.h"

#include <cstdio>
#include <utility>

namespace {

int DefaultMessageBox(const std::string& text, UINT /*nType*/) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return IDOK;
}

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler = DefaultMessageBox;
    return handler;
}

} // namespace

MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler) {
    if (!handler)
        handler = DefaultMessageBox;
    return std::exchange(Handler(), std::move(handler));
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
    return AfxMessageBox(std::string(lpszText ? lpszText : ""), nType);
}

int AfxMessageBox(const std::string& text, UINT nType, UINT /*nIDHelp*/) {
    // Copy first: a handler may install another handler while its box is open.
    MessageBoxHandler handler = Handler();
    return handler(text, nType);
}

#pragma once
// Helpers of the dialog tests: reaching a control's widget, pressing keys, recording message boxes.

#include "platform/Wnd.h"
#include "platform/core/MessageBox.h"
#include "platform/internal/WndImpl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace dialogtest {

// The Qt widget of a dialog's control, as the given class (null if it is something else).
template <class Widget>
Widget* ControlOf(const CWnd& dlg, int nID) {
    return qobject_cast<Widget*>(vorlix::internal::WidgetOf(dlg.GetDlgItem(nID)));
}

inline void PressKey(QWidget* pWidget, int nKey, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier, text);
    QApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier, text);
    QApplication::sendEvent(pWidget, &release);
}

// Types the text character by character, as a keyboard would.
inline void Type(QWidget* pWidget, const QString& text) {
    for (const QChar ch : text)
        PressKey(pWidget, ch.toUpper().unicode(), QString(ch));
}

// Answers every AfxMessageBox with IDOK and keeps what it was asked, for the test's lifetime.
class MessageBoxRecorder {
public:
    struct Box {
        std::string text;
        UINT nType;
    };
    MessageBoxRecorder()
        : m_previous(AfxSetMessageBoxHandler([this](const std::string& text, UINT nType) {
              m_boxes.push_back({text, nType});
              return IDOK;
          })) {}
    ~MessageBoxRecorder() { AfxSetMessageBoxHandler(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }

private:
    std::vector<Box> m_boxes;
    MessageBoxHandler m_previous;
};

} // namespace dialogtest

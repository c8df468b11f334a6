#pragma once
// The message-box seam. The engine and the shell report to the user through AfxMessageBox; what
// that does is up to whoever installed the handler: the workbench shows a modal box, the
// command-line tool prints a line, and tests record the text.

#include "platform/core/Types.h"

#include <functional>
#include <string>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONMASK = 0x000000F0;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Receives the text (UTF-8) and the MB_ flags; returns the id of the button that closed the box.
using MessageBoxHandler = std::function<int(const std::string& text, UINT nType)>;

// Installs a handler and returns the one it replaces. An empty handler restores the default,
// which writes the text to stderr and answers IDOK.
MessageBoxHandler AfxSetMessageBoxHandler(MessageBoxHandler handler);

int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(const std::string& text, UINT nType = MB_OK, UINT nIDHelp = 0);

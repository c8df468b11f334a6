#pragma once
// Debugger trace. Silent unless enabled: by AfxEnableTrace, or by setting the environment
// variable VORLIX_TRACE to anything but "" or "0". Lines go to stderr or to an installed sink.

#include <functional>
#include <string>

void AfxTrace(const char* lpszFormat, ...) __attribute__((format(printf, 1, 2)));

#define TRACE0(sz) AfxTrace("%s", sz)

void AfxEnableTrace(bool bEnable);
bool AfxIsTraceEnabled();

// Receives each formatted trace text; an empty sink restores stderr. Returns the previous sink.
using TraceSink = std::function<void(const std::string&)>;
TraceSink AfxSetTraceSink(TraceSink sink);

/*
 * Formats printf-style trace text and passes it to the installed sink, or to stderr when none is
 * set, only while tracing is on. The flag and the sink are function-local statics, and the
 * environment is read once, on the first use of the flag.
 */
#include "platform/core/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

bool EnabledFromEnvironment() {
    const char* value = std::getenv("VORLIX_TRACE");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool& Enabled() {
    static bool enabled = EnabledFromEnvironment();
    return enabled;
}

TraceSink& Sink() {
    static TraceSink sink;
    return sink;
}

} // namespace

void AfxEnableTrace(bool bEnable) { Enabled() = bEnable; }

bool AfxIsTraceEnabled() { return Enabled(); }

TraceSink AfxSetTraceSink(TraceSink sink) { return std::exchange(Sink(), std::move(sink)); }

void AfxTrace(const char* lpszFormat, ...) {
    if (!Enabled() || lpszFormat == nullptr)
        return;
    va_list args;
    va_start(args, lpszFormat);
    va_list copy;
    // A va_list is used up by one vsnprintf, so the length is measured on a copy.
    va_copy(copy, args);
    const int nLength = std::vsnprintf(nullptr, 0, lpszFormat, copy);
    va_end(copy);
    std::string text;
    if (nLength > 0) {
        text.resize(static_cast<std::size_t>(nLength) + 1);
        std::vsnprintf(text.data(), text.size(), lpszFormat, args);
        text.resize(static_cast<std::size_t>(nLength));
    }
    va_end(args);
    if (Sink())
        Sink()(text);
    else
        std::fputs(text.c_str(), stderr);
}

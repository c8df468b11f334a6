#include "platform/core/MessageBox.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(MessageBoxSeam, HandlerReceivesTextAndFlagsAndAnswers) {
    std::vector<std::string> texts;
    UINT nSeenType = 0xFFFF;
    MessageBoxHandler previous = AfxSetMessageBoxHandler([&](const std::string& text, UINT nType) {
        texts.push_back(text);
        nSeenType = nType;
        return IDCANCEL;
    });
    EXPECT_EQ(AfxMessageBox("LoadImage failed"), IDCANCEL);
    EXPECT_EQ(AfxMessageBox(std::string("Bin\xC3\xA4r"), MB_OKCANCEL), IDCANCEL);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "LoadImage failed");
    EXPECT_EQ(texts[1], "Bin\xC3\xA4r");
    EXPECT_EQ(nSeenType, MB_OKCANCEL);
    AfxSetMessageBoxHandler(previous);
}

TEST(MessageBoxSeam, EmptyHandlerRestoresDefaultThatAnswersOk) {
    AfxSetMessageBoxHandler({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("hello"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hello\n");
}

TEST(Trace, SilentUntilEnabledThenFormatsIntoSink) {
    std::vector<std::string> lines;
    TraceSink previous = AfxSetTraceSink([&](const std::string& line) { lines.push_back(line); });
    const bool bWasEnabled = AfxIsTraceEnabled();
    AfxEnableTrace(false);
    TRACE0("BitBlt failed\n");
    EXPECT_TRUE(lines.empty());
    AfxEnableTrace(true);
    TRACE0("BitBlt failed\n");
    AfxTrace("%d of %s\n", 3, "four");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "BitBlt failed\n");
    EXPECT_EQ(lines[1], "3 of four\n");
    AfxEnableTrace(bWasEnabled);
    AfxSetTraceSink(previous);
}

/*
 * Captures stack traces through a fixed chain of calls, OuterA to MiddleB to InnermostC, and
 * searches the text for those names. Lines splits the trace so that index 0 is the innermost frame
 * reported. The tests depend on the three helpers keeping real frames and their names.
 */
#include "platform/engine/StackTrace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// getline swallows the final newline without adding an empty line, so the number of lines equals
// the number of frames.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keeps a call out of tail position so that the caller's frame stays on the stack.
#define KEEP_FRAME() asm volatile("" ::: "memory")

// Without noinline the helper could merge into its caller and its line would vanish from the
// trace.
[[gnu::noinline]] std::string InnermostC(int skip, bool fileInfo) {
    std::string s = engine::StackTrace::Capture(skip, fileInfo);
    KEEP_FRAME();
    return s;
}

[[gnu::noinline]] std::string MiddleB(int skip, bool fileInfo) {
    std::string s = InnermostC(skip, fileInfo);
    KEEP_FRAME();
    return s;
}

[[gnu::noinline]] std::string OuterA(int skip, bool fileInfo) {
    std::string s = MiddleB(skip, fileInfo);
    KEEP_FRAME();
    return s;
}

TEST(StackTrace, SkipCountsFromTheCaller) {
    const char* expected[] = {"InnermostC", "MiddleB", "OuterA"};
    for (int skip = 0; skip < 3; ++skip) {
        const auto lines = Lines(OuterA(skip, false));
        // At least this many, since the test and its runner add frames below OuterA.
        ASSERT_GE(lines.size(), 3u - skip);
        EXPECT_NE(lines[0].find(expected[skip]), std::string::npos) << "skip " << skip << ": " << lines[0];
        // With skip 1, i runs over 1 and 2: lines[0] must be MiddleB and lines[1] OuterA.
        for (int i = skip; i < 3; ++i) {
            EXPECT_NE(lines[i - skip].find(expected[i]), std::string::npos) << lines[i - skip];
        }
    }
}

TEST(StackTrace, FramesAreDemangledLinesEndWithNewline) {
    const std::string text = OuterA(0, false);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // A demangled name carries its namespace and parameter list (clang also names the ABI tag of the
    // returned string: "InnermostC[abi:cxx11](int, bool)").
    const std::string first = Lines(text).front();
    EXPECT_NE(first.find("(anonymous namespace)::InnermostC"), std::string::npos) << text;
    EXPECT_TRUE(first.ends_with("(int, bool)")) << text;
    EXPECT_EQ(text.find("(at "), std::string::npos);
    // The process entry point is left out of the trace.
    EXPECT_EQ(text.find("_start"), std::string::npos) << text;
}

TEST(StackTrace, FileInfoNamesSourceAndLine) {
    const auto lines = Lines(OuterA(0, true));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("InnermostC"), std::string::npos);
    EXPECT_NE(lines[0].find(" (at "), std::string::npos) << lines[0];
    // The number after the colon is left open because it moves with edits to the source.
    EXPECT_NE(lines[0].find("StackTrace_test.cpp:"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].back(), ')');
}

TEST(StackTrace, NegativeSkipMeansNone) {
    const auto lines = Lines(OuterA(-5, false));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("InnermostC"), std::string::npos);
}

}  // namespace

/*
 * Checks the text progress bar: the formatting of one line, plain output with a line per change,
 * and terminal output that redraws in place. In terminal mode the line also takes over the echo of
 * the engine log, so that log text goes to the error stream while the bar is cleared and drawn
 * again on the output stream. Two tests log from a second thread, during the redraws and past the
 * end of the line's life. Terminal tests switch the engine log's own echo off again when the line
 * is gone.
 */
#include "apps/lunvar/ProgressLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "platform/engine/EngineLog.h"
#include "support/EngineFixture.h"

namespace {

using lunvar::ProgressLine;

// A temporary file read back as text.
class Capture {
public:
    Capture() : _file(std::tmpfile()) {}
    ~Capture() { std::fclose(_file); }
    std::FILE* file() const { return _file; }
    std::string Text() const {
        // The line under test writes through this same FILE, so its buffered text is flushed
        // before the rewind.
        std::fflush(_file);
        std::string text;
        std::rewind(_file);
        for (int c; (c = std::fgetc(_file)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* _file;
};

TEST(ProgressLineFormat, ShowsTheClampedFillAndEscapesTheText) {
    struct Case {
        const char* status;
        float fill;
        const char* line;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bar has 20 cells, and both cells and percentage round down: 0.999 gives 19 cells (19.98)
    // and 99%, so a full bar appears only at 1. NaN counts as 0, and an empty status also drops
    // the space before the bar.
    const Case cases[] = {
        {"初始化中", 1.0f, "初始化中 [####################] 100%"},
        {"下载 1.5MB/3MB", 0.5f, "下载 1.5MB/3MB [##########----------]  50%"},
        {"", 0.0f, "[--------------------]   0%"},
        {"a", -0.5f, "a [--------------------]   0%"},
        {"a", 1.7f, "a [####################] 100%"},
        {"a", 0.999f, "a [###################-]  99%"},
        {"a", nan, "a [--------------------]   0%"},
        {"two\nlines\x1b]0;x\a", 0.05f, "two\\x0alines\\x1b]0;x\\x07 [#-------------------]   5%"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressLine::Format(c.status, c.fill), c.line) << c.status;
}

class ProgressLineTest : public lunvar::test::EngineTest {
protected:
    // Fixture members outlive the ProgressLine that each test creates in an inner block, so the
    // files are still open when it is destroyed.
    Capture out;
    Capture err;
};

TEST_F(ProgressLineTest, PlainOutputWritesALinePerChange) {
    {
        ProgressLine line(out.file(), err.file(), false);
        line.Show("a", 0.0f);
        // 0.1% rounds down to 0%, so the formatted text is unchanged and nothing is written.
        line.Show("a", 0.001f);  // the same line
        line.Show("b", 0.25f);
        line.Hide();
        // Hide makes the line forget what it last wrote, so identical text is printed a second
        // time.
        line.Show("b", 0.25f);  // shown again
        engine::EngineLog::Log("untouched");
    }
    EXPECT_EQ(out.Text(),
              "a [--------------------]   0%\n"
              "b [#####---------------]  25%\n"
              "b [#####---------------]  25%\n");
    EXPECT_EQ(err.Text(), "");  // the engine log keeps its own echo (off in tests)
}

TEST_F(ProgressLineTest, TerminalRedrawsInPlaceAndKeepsLogLinesApart) {
    {
        ProgressLine line(out.file(), err.file(), true);
        line.Show("a", 0.5f);
        // With the bar on screen, a log entry clears it, goes to the error stream and has the bar
        // drawn again, which gives the second "a" in the expected output.
        engine::EngineLog::LogWarning("late 日志");
        line.Show("b", 1.0f);
        line.Hide();
        // No bar is showing, so the entry reaches the error stream without any clear or redraw on
        // the output.
        engine::EngineLog::Log("hidden");
        line.Show("c", 0.0f);
        line.Finish();
        engine::EngineLog::Log("after");  // echoed by the engine log again, not here
        // The engine log's echo is on again after Finish, so it is turned off here to restore the
        // state the tests run in.
        engine::EngineLog::SetEchoToTerminal(false);
    }
    EXPECT_EQ(out.Text(),
              "\r\x1b[Ka [##########----------]  50%"
              "\r\x1b[K"  // cleared for the log line
              "\r\x1b[Ka [##########----------]  50%"
              "\r\x1b[Kb [####################] 100%"
              "\r\x1b[K"  // hidden
              "\r\x1b[Kc [--------------------]   0%\n");
    EXPECT_EQ(err.Text(), "[Warning] late 日志\n[Log] hidden\n");
}

TEST_F(ProgressLineTest, LinesLoggedFromAnotherThreadStayWhole) {
    {
        ProgressLine line(out.file(), err.file(), true);
        std::thread worker([] {
            for (int i = 0; i < 50; ++i) engine::EngineLog::Log("w" + std::to_string(i));
        });
        // 101 redraws compete with the worker's 50 log entries for the same line.
        for (int i = 0; i <= 100; ++i) line.Show("s", static_cast<float>(i) / 100.0f);
        worker.join();
    }
    engine::EngineLog::SetEchoToTerminal(false);
    const std::string text = err.Text();
    // The trailing newline keeps "w1" from matching "w10", and an entry broken up by other output
    // would not be found.
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(text.find("[Log] w" + std::to_string(i) + "\n"), std::string::npos);
    // Escape sequences belong to the bar on the output stream; one in here would mean the two
    // streams were mixed.
    EXPECT_EQ(text.find("\x1b"), std::string::npos);
}

// A thread that goes on logging while the line is finished and destroyed: its late lines still reach the
// error stream and nothing touches the destroyed line (the sanitizer build checks the second part).
TEST_F(ProgressLineTest, AThreadLoggingThroughTheEndOfTheLineIsSafe) {
    // These and the thread are declared outside the block, because the worker uses them after the
    // line is destroyed.
    std::atomic<bool> stop = false;
    std::atomic<int> logged = 0;
    std::thread worker;
    {
        ProgressLine line(out.file(), err.file(), true);
        line.Show("s", 0.5f);
        worker = std::thread([&] {
            while (!stop) {
                engine::EngineLog::Log("late");
                ++logged;
            }
        });
        // A bound, not a timing: some lines go through the line before it ends.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (logged < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    engine::EngineLog::SetEchoToTerminal(false);
    // Five entries beyond this count show that the worker went on logging after the line was gone.
    const int atEnd = logged;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (logged < atEnd + 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    stop = true;
    // The worker holds references to locals of this test, so it has to end before they do.
    worker.join();
    EXPECT_NE(err.Text().find("[Log] late\n"), std::string::npos);
}

}  // namespace

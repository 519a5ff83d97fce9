/*
 * Runs the built viewer as a separate process and checks its exit code, standard output and error
 * text. Most tests that connect start the real console listener in this process, while the flood
 * test uses a raw server that misbehaves on purpose. Exit code 0 means success, 2 a command line
 * mistake and 1 a failure while talking to the listener. Text from arguments or records must reach
 * the terminal with its control characters escaped, which HasTerminalControls checks on the raw
 * output.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "ClassifiedConsole/Remote/RemoteTestSupport.h"
#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ViewerProcess.h"

namespace {

using namespace remote_test;
using viewer_test::RunViewer;

class RemoteViewer : public RemoteTest {};

// Bytes a terminal acts on: C0 controls but LF and TAB, DEL, and the UTF-8 forms of C1 controls.
bool HasTerminalControls(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, UTF-8 bytes would be negative and pass for C0 controls, hence the
        // conversion.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return true;
        // U+0080 to U+009F are encoded as c2 80 to c2 9f. The next one, c2 a0, is a no-break space
        // and is allowed.
        if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9f) return true;
    }
    return false;
}

TEST_F(RemoteViewer, HelpGoesToStandardOutputAndSucceeds) {
    // The second case asks for help after a complete command, and the help must win over running
    // it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"127.0.0.1:1", "list", "-h"}}) {
        const auto run = RunViewer(args);
        EXPECT_EQ(run.exitCode, 0) << args[0];
        EXPECT_NE(run.out.find("usage: lunvar-remote-viewer"), std::string::npos);
        EXPECT_NE(run.out.find("LUNVAR_REMOTE_KEY"), std::string::npos);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(RemoteViewer, MistakesOnTheCommandLineAreNamed) {
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    // 4294967296 is 2 to the power 32, one past the largest unsigned 32-bit value. The last case
    // puts escape sequences into the command itself, which the error message has to quote in
    // escaped form.
    const Case cases[] = {
        {{"127.0.0.1:1", "count", "abc"},
         "ARCHIVE is not a whole number from -2147483648 to 2147483647: abc"},
        {{"127.0.0.1:1", "range", "1", "0", "4294967296"}, "LENGTH is not a whole number"},
        {{"127.0.0.1:1", "range", "1", "0"},
         "range takes 3 argument(s): range ARCHIVE START LENGTH, given 2"},
        {{"127.0.0.1:1", "bogus"}, "unknown command: bogus"},
        {{"--bogus", "127.0.0.1:1", "list"}, "unknown option: --bogus"},
        {{"127.0.0.1:1", "list", "--key"}, "--key needs a value"},
        {{"127.0.0.1:1"}, "no COMMAND given"},
        {{"127.0.0.1:1", "\x1b]0;pwned\x07\x1b[2J"}, "unknown command: \\x1b]0;pwned\\x07\\x1b[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const auto run = RunViewer(c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("lunvar-remote-viewer: " + c.said), std::string::npos) << run.err;
        // Standard library conversion errors can carry the bare function name "stoll", which would
        // tell a user nothing.
        EXPECT_EQ(run.err.find("stoll"), std::string::npos);
        EXPECT_FALSE(HasTerminalControls(run.err));
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(RemoteViewer, RefusedAccessKeyIsExplainedWithHowToPassOne) {
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    const auto wrong = RunViewer({"--key", "wrong-key", Address(), "list"});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("the listener refused the access key: pass the key of the console settings "
                             "(_remoteAccessKey) with --key KEY or in the environment variable "
                             "LUNVAR_REMOTE_KEY"),
              std::string::npos)
        << wrong.err;

    // With no key argument RunViewer removes LUNVAR_REMOTE_KEY from the child's environment, so a
    // key set in the developer's shell cannot affect this case.
    const auto none = RunViewer({Address(), "list"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("it needs the access key"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("--key KEY or in the environment variable LUNVAR_REMOTE_KEY"), std::string::npos);

    // The key from the environment; --key wins over it.
    for (const auto& run :
         {RunViewer({Address(), "list"}, Key), RunViewer({"--key", Key, Address(), "list"}, "x")}) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Archive details in the output show that the key was accepted. In the second run the
        // environment holds the wrong key "x", so success there proves that --key takes
        // precedence.
        EXPECT_NE(run.out.find("current archive: " + std::to_string(ManagedLogFile::currentFileId())),
                  std::string::npos);
    }
}

TEST_F(RemoteViewer, RecordTextsAreShownWithTheirControlCharactersEscaped) {
    // A title change, a bell, a screen clear, a carriage return over the line, a C1 CSI, a backslash, and
    // Chinese text; a CRLF line end is a line break.
    CDebug::Log(
        "标题\x1b]0;pwned\x07 clear\x1b[2J cr\rover c1\xc2\x9b"
        "31m back\\x1b end\r\n第二行\tTAB",
        7);
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    const auto run = RunViewer(
        {"--key", Key, Address(), "range", std::to_string(ManagedLogFile::currentFileId()), "0", "5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(
        run.out.find("    标题\\x1b]0;pwned\\x07 clear\\x1b[2J cr\\x0dover c1\\u009b31m back\\\\x1b end\n"
                     "    第二行\tTAB\n"),
        std::string::npos)
        << run.out;
    EXPECT_FALSE(HasTerminalControls(run.out));
    // Five records were asked for but one exists, so a range past the end is answered with what
    // there is.
    EXPECT_NE(run.out.find("1 record(s)"), std::string::npos);
}

TEST_F(RemoteViewer, AnswerOverTheViewersMaximumIsNamedAndCutShort) {
    // A hostile listener: the right handshake, then an answer without a length that never ends.
    constexpr size_t flood = size_t{512} * 1024 * 1024;
    std::atomic<size_t> sent{0};
    nettest::RawServer server(
        [&](nettest::RawServer&, const net::Socket& connection, const std::string& request) {
            // The viewer first asks for the root path and expects the identity text; without it
            // the viewer would not get as far as the flooded answer.
            if (request.rfind("GET / ", 0) == 0) {
                nettest::SendAll(connection,
                                 nettest::RawServer::Answer(200, "OK", CDebugRemoteListener::IdentityText));
                return;
            }
            nettest::SendAll(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            const std::string piece(256 * 1024, '[');
            // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
            // SIGPIPE, which would end the test process. The loop stops at the first failed or
            // partial send, or once 512 MiB are out.
            while (sent < flood && ::send(connection.fd(), piece.data(), piece.size(), MSG_NOSIGNAL) ==
                                       static_cast<ssize_t>(piece.size()))
                sent += piece.size();
        });
    const auto run = RunViewer({"--key", Key, "127.0.0.1:" + std::to_string(server.port()), "list"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the listener's answer is larger than 64 MiB, the most the viewer takes in"),
              std::string::npos)
        << run.err;
    // The sender can get ahead of the 64 MiB limit by what the socket buffers hold, so the bound
    // leaves 32 MiB of slack. It is still far below the 512 MiB flood, which shows that the viewer
    // hung up early.
    EXPECT_LT(sent.load(), size_t{96} * 1024 * 1024);
}

}  // namespace

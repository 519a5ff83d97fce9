/*
 * Runs nginx as a child process on a generated config in a fresh temporary folder, and takes both
 * away again. The constructor makes the folder and calls Start, which picks a port, writes the
 * config, forks and polls until a loopback connect succeeds. The destructor stops the child first
 * and then removes the folder, because nginx keeps its pid file and logs there. _pid ties the
 * steps together: above zero it names a child still to be reaped, -1 means there is none.
 */
#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/FreePort.h"

namespace lunvar::test {

namespace fs = std::filesystem;

namespace {

// A completed TCP connect counts as an answer; no HTTP request is sent.
bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

std::string Config(const fs::path& dir, const fs::path& root, int port, const std::string& directives) {
    std::ostringstream c;
    // Without a daemon or master process nginx stays in the forked process itself, so signals and
    // waitpid on _pid reach the server directly.
    c << "daemon off;\nmaster_process off;\nworker_processes 1;\n";
    // nginx ignores this directive with a warning unless the super-user runs it.
    if (::geteuid() == 0) c << "user root;\n";
    c << "pid " << (dir / "nginx.pid").string() << ";\n"
      << "error_log " << (dir / "error.log").string() << " warn;\n"
      << "events { worker_connections 4096; }\n"
      << "http {\n"
      << "  log_format lunvar '$status \"$http_range\" $body_bytes_sent $request_uri';\n"
      << "  access_log " << (dir / "access.log").string() << " lunvar;\n"
      << "  client_body_temp_path " << (dir / "body").string() << ";\n"
      << "  proxy_temp_path " << (dir / "proxy").string() << ";\n"
      << "  fastcgi_temp_path " << (dir / "fastcgi").string() << ";\n"
      << "  uwsgi_temp_path " << (dir / "uwsgi").string() << ";\n"
      << "  scgi_temp_path " << (dir / "scgi").string() << ";\n"
      << "  default_type application/octet-stream;\n"
      << "  sendfile on;\n  tcp_nopush on;\n  keepalive_requests 100000;\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << port << ";\n"
      << "    root " << root.string() << ";\n"
      << "    location / { }\n"
      << "    " << directives << "\n"
      << "  }\n"
      << "}\n";
    return c.str();
}

}  // namespace

bool NginxServer::Available() {
    return ::access(kExecutable, X_OK) == 0;
}

NginxServer::NginxServer(fs::path root, std::string serverDirectives)
    : _root(fs::absolute(std::move(root))), _directives(std::move(serverDirectives)) {
    std::string pattern = (fs::temp_directory_path() / "lunvar-nginx-XXXXXX").string();
    // mkdtemp fills in the X's in place, so it needs a writable string.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for nginx");
    _dir = pattern;
    // Another process may take the free port between the probe and nginx's bind: try a few.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A failed Start leaves no child behind, so the next try can take a new port and overwrite
        // the config.
        if (Start()) return;
    }
    // The destructor does not run when a constructor throws, so the folder goes here, after its
    // log is read for the message.
    std::ifstream log(_dir / "error.log");
    std::stringstream text;
    text << log.rdbuf();
    RemoveDir();
    throw std::runtime_error("nginx did not start: " + text.str());
}

NginxServer::~NginxServer() {
    Stop();
    RemoveDir();
}

void NginxServer::RemoveDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, as the destructor needs.
    fs::remove_all(_dir, ec);
}

bool NginxServer::Start() {
    _port = FreePort();
    const fs::path conf = _dir / "nginx.conf";
    // The temporary stream closes at the end of this statement, so the config is flushed before
    // the fork.
    std::ofstream(conf) << Config(_dir, _root, _port, _directives);
    const std::string prefix = _dir.string() + "/";
    const std::string errorLog = (_dir / "error.log").string();
    _pid = ::fork();
    if (_pid < 0) throw std::runtime_error("fork failed");
    if (_pid == 0) {
        // nginx must not outlive a test that crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::execl(kExecutable, kExecutable, "-p", prefix.c_str(), "-c", conf.c_str(), "-e", errorLog.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // The child has exited, for example with 127 when exec failed. It is reaped now, so _pid
        // is cleared to keep Stop from signalling a number the system may reuse.
        if (::waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return false;
        }
        if (Answers(_port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
}

void NginxServer::Stop() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Zero means still running; the child's pid or an error ends the loop.
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    _pid = -1;
}

std::string NginxServer::Url(std::string_view name) const {
    return "http://127.0.0.1:" + std::to_string(_port) + "/" + std::string(name);
}

std::vector<std::string> NginxServer::AccessLog() const {
    std::vector<std::string> lines;
    std::ifstream log(_dir / "access.log");
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

}  // namespace lunvar::test

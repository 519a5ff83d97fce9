#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lunvar::test {

// The system's nginx serving one folder on 127.0.0.1, as a static host or CDN would: its own port, its
// config, pid, logs and temporary files in a folder of its own, started in the constructor (which waits
// until it answers) and stopped in the destructor. No GoogleTest in it, so that benchmarks use it too. Range
// requests work as nginx does them. Throws std::runtime_error when nginx does not start; tests skip with
// LUNVAR_REQUIRE_NGINX when it is absent.
class NginxServer {
public:
    static constexpr const char* kExecutable = "/usr/sbin/nginx";
    static bool Available();

    // serverDirectives go into the server block as they are ("limit_rate 1m;", say).
    explicit NginxServer(std::filesystem::path root, std::string serverDirectives = {});
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    int port() const { return _port; }
    // http://127.0.0.1:<port>/<name>
    std::string Url(std::string_view name) const;
    // One line per request served so far: "<status> <range header or -> <body bytes> <uri with its query>".
    std::vector<std::string> AccessLog() const;

private:
    bool Start();
    void Stop();
    void RemoveDir();

    std::filesystem::path _root;
    std::string _directives;
    std::filesystem::path _dir;  // config, pid, logs and temporary files; removed by the destructor
    int _port = 0;
    pid_t _pid = -1;
};

}  // namespace lunvar::test

#define LUNVAR_REQUIRE_NGINX()                                                                  \
    do {                                                                                        \
        if (!::lunvar::test::NginxServer::Available())                                          \
            GTEST_SKIP() << ::lunvar::test::NginxServer::kExecutable << " is not installed "    \
                         << "(Debian package nginx-light): this test needs a real static host"; \
    } while (false)

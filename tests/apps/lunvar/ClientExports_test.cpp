// The client offers code modules every symbol that the build's interface descriptions list: it exports
// the program's libraries whole, so a description supplemented in the client resolves there.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "platform/hotload/ProgramModules.h"

namespace {

// The client's exported, defined symbols, as the dynamic loader sees them.
std::set<std::string> ClientExports() {
    std::set<std::string> symbols;
    const std::string command = "nm -D --defined-only --format=posix '" + std::string(LUNVAR_CLIENT) + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return symbols;
    char line[8192];
    while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        symbols.insert(name);
    }
    return symbols;
}

TEST(ClientExportsTest, EveryDescribedSymbolIsExportedByTheClient) {
    const auto exported = ClientExports();
    ASSERT_GT(exported.size(), 1000u);
    for (const auto module : hotload::ProgramModules()) {
        SCOPED_TRACE(std::string(module));
        std::ifstream in(std::string(LUNVAR_CODE_AOT_DIR) + "/" + std::string(module) + ".bytes");
        const auto description = nlohmann::json::parse(in);
        std::size_t missing = 0;
        for (const auto& symbol : description["symbols"]) {
            if (!exported.contains(symbol.get<std::string>())) {
                if (++missing <= 3) ADD_FAILURE() << "not exported: " << symbol;
            }
        }
        EXPECT_EQ(missing, 0u);
    }
}

}  // namespace

#include "apps/lunvar/LaunchOptions.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace lunvar {
namespace {

std::string_view Value(int argc, const char* const* argv, int& i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
    return argv[++i];
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "Lunvar";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "Lunvar";
    }
    return std::filesystem::current_path() / "persistent";
}

}  // namespace

LaunchOptions ParseLaunchOptions(int argc, const char* const* argv) {
    LaunchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--editor") {
            options.editor = true;
        } else if (arg == "--frames") {
            const auto text = Value(argc, argv, i);
            int64_t n = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (ec != std::errc() || end != text.data() + text.size() || n < 0) {
                throw std::invalid_argument("--frames takes a whole number of frames, not '" +
                                            std::string(text) + "'");
            }
            options.frames = n;
        } else if (arg == "--dt") {
            const std::string text(Value(argc, argv, i));
            char* end = nullptr;
            const double s = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !std::isfinite(s) || s <= 0) {
                throw std::invalid_argument("--dt takes a positive number of seconds, not '" + text + "'");
            }
            options.dt = s;
        } else if (arg == "--data") {
            options.dataPath = std::string(Value(argc, argv, i));
        } else if (arg == "--persistent-data") {
            options.persistentDataFolder = std::string(Value(argc, argv, i));
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    return options;
}

std::string LaunchUsage() {
    return "usage: lunvar [options]\n"
           "  --frames N             run N frames, then quit as the application quits\n"
           "  --dt S                 headless: advance every frame by S seconds instead of real time\n"
           "  --data DIR             the data folder (default: the content folder beside the executable)\n"
           "  --persistent-data DIR  the persistent-data folder (default: $XDG_DATA_HOME/Lunvar or\n"
           "                         ~/.local/share/Lunvar)\n"
           "  --editor               run as inside the editor\n"
           "  --help                 show this text\n";
}

engine::BootOptions MakeBootOptions(const LaunchOptions& options) {
    engine::BootOptions boot;
    boot.dataPath =
        options.dataPath ? std::filesystem::path(*options.dataPath) : ExecutableFolder() / "content";
    boot.persistentDataFolder = options.persistentDataFolder
                                    ? std::filesystem::path(*options.persistentDataFolder)
                                    : UserDataFolder();
    boot.builtinResourcesPath = boot.dataPath / "BuiltinResources";
    boot.isEditor = options.editor;
    boot.isDevelopmentBuild = options.editor;
    boot.platform =
        options.editor ? engine::RuntimePlatform::LinuxEditor : engine::RuntimePlatform::LinuxPlayer;
    if (!std::filesystem::is_directory(boot.dataPath)) {
        throw std::invalid_argument("the data folder " + boot.dataPath.string() + " does not exist");
    }
    return boot;
}

}  // namespace lunvar

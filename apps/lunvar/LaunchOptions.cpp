/*
 * Turns the command line into launch options and those into the engine's boot options.
 * ParseLaunchOptions looks at the text alone and touches no file; MakeBootOptions then fills in
 * default folders, checks them on disk and creates the persistent-data folder. Bad input leaves
 * either step as std::invalid_argument, with user text passed through Shown so that the message
 * stays on one line.
 */
#include "apps/lunvar/LaunchOptions.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace lunvar {

// Newline, tab and return get their short forms, other control bytes two hex digits: 0x1B gives 1
// from the high half and b from the low half, so \x1b. Bytes from 0x80 up and quotes inside the
// text are copied as they are.
std::string Shown(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown = "'";
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n') {
            shown += "\\n";
        } else if (c == '\t') {
            shown += "\\t";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (b < 0x20 || b == 0x7F) {
            shown += "\\x";
            shown += kHex[b >> 4];
            shown += kHex[b & 0xF];
        } else {
            shown += c;
        }
    }
    shown += "'";
    return shown;
}

namespace {

// Moves i onto the value, so that the loop's own step then reaches the next option: for --dt at 1
// the value is at 2 and parsing goes on at 3. The view points into argv.
std::string_view Value(int argc, const char* const* argv, int& i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
    return argv[++i];
}

// A folder option's value; an empty text would name the working folder (or, for the persistent data,
// a folder inside the data folder) without the user having asked for it.
std::string FolderValue(int argc, const char* const* argv, int& i) {
    // Taken before Value moves i, otherwise the message would show the value's place instead of
    // the option.
    const std::string_view name = argv[i];
    const std::string value(Value(argc, argv, i));
    if (value.empty()) throw std::invalid_argument(std::string(name) + " needs a folder, not an empty text");
    return value;
}

// The link /proc/self/exe names the running program, whatever folder it was started from. The
// working folder stands in when the link cannot be read.
std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// An empty variable counts as unset; otherwise the result would be a path relative to the working
// folder.
std::filesystem::path UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "Lunvar";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "Lunvar";
    }
    return std::filesystem::current_path() / "persistent";
}

// The content beside the executable (the build tree), else where the install rules put it.
std::filesystem::path DefaultDataFolder() {
    const auto folder = ExecutableFolder();
    const auto beside = folder / "content";
    if (std::filesystem::is_directory(beside)) return beside;
    // The path is relative to the executable's folder. Normalizing folds any ".." in the text
    // alone, without asking the file system, which keeps the path short in the message below.
    const auto installed = (folder / LUNVAR_INSTALLED_CONTENT).lexically_normal();
    if (std::filesystem::is_directory(installed)) return installed;
    throw std::invalid_argument("no content folder beside the client (" + Shown(beside.string()) +
                                ") nor installed (" + Shown(installed.string()) + "); name one with --data");
}

void CheckDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    // Asked before ec, because a missing path can set ec too and would then be reported as
    // unreadable.
    if (status.type() == std::filesystem::file_type::not_found) {
        throw std::invalid_argument("the data folder " + Shown(folder.string()) + " does not exist");
    }
    if (ec) {
        throw std::invalid_argument("the data folder " + Shown(folder.string()) +
                                    " cannot be read: " + ec.message());
    }
    if (status.type() != std::filesystem::file_type::directory) {
        throw std::invalid_argument("the data folder " + Shown(folder.string()) + " is not a folder");
    }
}

// Created here, so that a path that cannot hold a folder is reported before the engine starts.
void PreparePersistentFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // With ec passed in, a failing query counts as false instead of throwing, and creation below
    // then reports the reason.
    if (std::filesystem::is_directory(folder, ec)) return;
    if (std::filesystem::exists(folder, ec)) {
        throw std::invalid_argument("the persistent-data folder " + Shown(folder.string()) +
                                    " is not a folder");
    }
    // Creates missing parent folders too.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw std::invalid_argument("the persistent-data folder " + Shown(folder.string()) +
                                    " cannot be created: " + ec.message());
    }
}

// A scene's file name without ".json": one name inside Scenes/, never a path.
std::string SceneValue(int argc, const char* const* argv, int& i) {
    const std::string value(Value(argc, argv, i));
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
    // The value is later joined to Scenes/ with ".json" appended, so it must not lead elsewhere.
    // Launch passes; a/b and ../x do not, nor does a..b, as two dots are refused anywhere.
    if (value.empty() || control || value.find_first_of("/\\") != std::string::npos ||
        value.find("..") != std::string::npos) {
        throw std::invalid_argument(
            "--scene takes a scene's name (no separators, \"..\" or control "
            "characters), not " +
            Shown(value));
    }
    return value;
}

}  // namespace

// The options win over the environment. The two variables come in as arguments, so the result
// depends on nothing else; null means unset.
WindowChoice ChooseWindow(const LaunchOptions& options, const char* display, const char* waylandDisplay) {
    if (options.window) return WindowChoice::Required;
    if (options.headless) return WindowChoice::None;
    const auto named = [](const char* v) { return v != nullptr && *v != '\0'; };
    return named(display) || named(waylandDisplay) ? WindowChoice::IfDisplay : WindowChoice::None;
}

// A repeated option overwrites the earlier value. --help only sets its flag, so a mistake after it
// still throws.
LaunchOptions ParseLaunchOptions(int argc, const char* const* argv) {
    LaunchOptions options;
    // Needed because options.captureEvery is 1 by default, which cannot be told from a given
    // --capture-every 1.
    bool captureEvery = false;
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
            // from_chars stops at the first character that does not fit, so 12x parses as 12 with
            // end on the x and is refused by the second test. A number too large sets ec. Zero is
            // allowed.
            if (ec != std::errc() || end != text.data() + text.size() || n < 0) {
                throw std::invalid_argument("--frames takes a whole number of frames, not " + Shown(text));
            }
            options.frames = n;
        } else if (arg == "--dt") {
            const std::string text(Value(argc, argv, i));
            char* end = nullptr;
            const double s = std::strtod(text.c_str(), &end);
            // strtod also accepts inf and nan, which isfinite refuses, along with values that
            // overflow. For 0.5s the end is on the s, so that is refused as well.
            if (end == text.c_str() || *end != '\0' || !std::isfinite(s) || s <= 0) {
                throw std::invalid_argument("--dt takes a positive number of seconds, not " + Shown(text));
            }
            options.dt = s;
        } else if (arg == "--data") {
            options.dataPath = FolderValue(argc, argv, i);
        } else if (arg == "--persistent-data") {
            options.persistentDataFolder = FolderValue(argc, argv, i);
        } else if (arg == "--capture") {
            options.captureFolder = FolderValue(argc, argv, i);
        } else if (arg == "--capture-every") {
            const auto text = Value(argc, argv, i);
            int n = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
            // Same parsing as --frames, but zero is refused: there is no every 0th frame.
            if (ec != std::errc() || end != text.data() + text.size() || n < 1) {
                throw std::invalid_argument("--capture-every takes a whole number of frames from 1, not " +
                                            Shown(text));
            }
            captureEvery = true;
            options.captureEvery = n;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--scene") {
            options.scene = SceneValue(argc, argv, i);
        } else {
            throw std::invalid_argument("unknown option " + Shown(arg));
        }
    }
    // Checked after the loop, so the order in which the options are given does not matter.
    if (captureEvery && !options.captureFolder)
        throw std::invalid_argument("--capture-every needs --capture DIR");
    if (options.window && options.headless)
        throw std::invalid_argument("--window and --headless exclude each other");
    return options;
}

// Written by hand beside ParseLaunchOptions; an option added there has to be added here too.
std::string LaunchUsage() {
    return "usage: lunvar [options]\n"
           "  --frames N             run N frames, then quit as the application quits\n"
           "  --dt S                 headless: advance every frame by S seconds instead of real time\n"
           "  --data DIR             the data folder (default: the content folder beside the executable)\n"
           "  --persistent-data DIR  the persistent-data folder (default: $XDG_DATA_HOME/Lunvar or\n"
           "                         ~/.local/share/Lunvar)\n"
           "  --scene NAME           run the data folder's Scenes/NAME.json instead of the launch scene\n"
           "  --capture DIR          write the screen of each frame as DIR/frame-000001.png, ...\n"
           "  --capture-every N      with --capture: only every N-th frame (default 1)\n"
           "  --window               show the screen in a window (an error when none can be opened)\n"
           "  --headless             no window, also when DISPLAY or WAYLAND_DISPLAY is set\n"
           "  --editor               run as inside the editor\n"
           "  --help                 show this text\n";
}

engine::BootOptions MakeBootOptions(const LaunchOptions& options) {
    engine::BootOptions boot;
    // The search for a default folder, which throws when it finds none, runs only without --data.
    boot.dataPath = options.dataPath ? std::filesystem::path(*options.dataPath) : DefaultDataFolder();
    boot.persistentDataFolder = options.persistentDataFolder
                                    ? std::filesystem::path(*options.persistentDataFolder)
                                    : UserDataFolder();
    // Follows the data folder, so --data moves the built-in resources as well.
    boot.builtinResourcesPath = boot.dataPath / "BuiltinResources";
    boot.isEditor = options.editor;
    boot.isDevelopmentBuild = options.editor;
    boot.platform =
        options.editor ? engine::RuntimePlatform::LinuxEditor : engine::RuntimePlatform::LinuxPlayer;
    CheckDataFolder(boot.dataPath);
    if (options.scene) {
        // LoadStartScene builds the same path from the engine's data path; the two have to stay
        // alike.
        const auto file = boot.dataPath / "Scenes" / (*options.scene + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            throw std::invalid_argument("no scene " + Shown(*options.scene) + " in the data folder (" +
                                        Shown(file.string()) + ")");
        }
    }
    // Comes last because it is the step that changes the disk: a wrong data folder or scene name
    // has thrown by now and leaves no new folder behind.
    PreparePersistentFolder(boot.persistentDataFolder);
    return boot;
}

}  // namespace lunvar

// The package builder's command line: makes a signing key pair, builds a package from a source folder,
// and checks a built package as a client would.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/AtomicWrite.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/ManifestSignature.h"
#include "platform/packages/PackageBuilder.h"

namespace fs = std::filesystem;

namespace {

// Printed as it stands by the help command. The command names, option names and exit statuses in
// it are typed again in main, Build, Verify and the two constants below, so a change to one of
// them has to be made here as well.
constexpr const char* Usage = R"(usage: lunvar-pack COMMAND [ARGUMENTS]

commands:
  keygen DIR                       write a new key pair: DIR/package.pub and DIR/package.key (mode 0600);
                                   an existing DIR/package.key is never overwritten
  build --source DIR --out DIR --secret-key FILE [--version VERSION] [--builtin-list FILE]
                                   build the package in the source folder (package.json) into the output
                                   folder, signed with the secret key; --builtin-list also writes the list
                                   of the files written (BuildinFileManifest.json)
  verify --package DIR --public-key FILE --name NAME
                                   check the package's version file, manifest signature and every bundle

Exit status: 0 done, 1 the command failed, 2 bad arguments.
)";

// Every failure leaves through Complain with one of these two: kBadArguments when the command line
// itself is wrong, kFailed when a well-formed command could not be carried out.
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

// One line whatever the text holds: control characters are shown as \xNN.
std::string OneLine(std::string_view text) {
    // Bytes from 0x80 up are copied unchanged, so UTF-8 text stays readable. A newline in a file
    // name comes out as the four characters \x0a and cannot start a second output line.
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the test below
        // 0x20, so the comparison is made on the unsigned value.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            // Holds the backslash, the x, two hex digits and the terminating null.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", b);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Hands the status back so that a caller can report and leave in one return statement. Complaints
// go to standard error, which keeps standard output for results.
int Complain(int status, std::string_view text) {
    std::cerr << "lunvar-pack: " << OneLine(text) << "\n";
    return status;
}

void Wrote(const fs::path& path) {
    std::cout << "wrote " << OneLine(path.string()) << "\n";
}

// Options of the form "--name value", each at most once and only the ones allowed.
std::optional<std::map<std::string, std::string>> ParseOptions(const std::vector<std::string>& args,
                                                               const std::vector<std::string>& allowed,
                                                               std::string& mistake) {
    // Arguments are taken in pairs: with --source a --out b the loop sees --source at 0 and --out
    // at 2. On a failure nothing is returned and the mistake holds the message; whether a required
    // option is absent is left to the caller.
    std::map<std::string, std::string> options;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        bool known = false;
        for (const std::string& a : allowed) known = known || a == name;
        if (!known) {
            mistake = "unknown argument \"" + name + "\"";
            return std::nullopt;
        }
        // Catches an option at the end of the line and an empty value. The next argument is taken
        // as the value whatever it looks like, also when it begins with dashes.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            mistake = name + " needs a value";
            return std::nullopt;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated option
        // is noticed.
        if (!options.emplace(name, args[i + 1]).second) {
            mistake = name + " is given twice";
            return std::nullopt;
        }
    }
    return options;
}

// Reads the whole file into the text without looking at its form; Build and Verify pass it to the
// parser for their kind of key. An empty file succeeds here.
bool ReadKeyFile(const fs::path& path, std::string& text, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is checked before anything is read, so a wrong path to some huge file is not loaded
    // into memory: 4096 bytes pass, 4097 do not. When the size cannot be had, the system's reason
    // is shown instead.
    if (ec || size > 4096) {
        error = "cannot read the key file " + path.string() + (ec ? ": " + ec.message() : ": too large");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    // Having a size does not mean the file can be opened. A failed open sets the stream's fail
    // state without end of file, and is caught here.
    if (!in && !in.eof()) {
        error = "cannot read the key file " + path.string();
        return false;
    }
    return true;
}

// The secret key file is created, never replaced, and readable by its owner only.
bool WriteSecretKeyFile(const fs::path& path, const std::string& text, std::string& error) {
    // O_EXCL makes the existence check and the creation one step, so no other process can put a
    // file there in between. The mode is given at creation, so the file is at no moment readable
    // by others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = errno == EEXIST ? path.string() + " exists already; it is not overwritten"
                                : "cannot create " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // The umask may have taken bits away from the mode given to open; this sets exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    // write may take only a part: if 100 of 130 bytes went out, the next round starts at offset
    // 100 with 30 left. An interrupted call is repeated, any other failure ends the loop with done
    // short of the size.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // fsync runs only when every byte was written. Its errno is kept at once, because close may
    // change it.
    ok = ok && done == text.size() && ::fsync(fd) == 0;
    const int savedErrno = errno;
    // close stands first in the condition so that the descriptor is released also when an earlier
    // step failed.
    ok = (::close(fd) == 0) && ok;
    // The incomplete file is removed as well; left in place, it would make the next attempt fail
    // with EEXIST.
    if (!ok) {
        error = "cannot write " + path.string() + ": " + std::strerror(savedErrno != 0 ? savedErrno : EIO);
        ::unlink(path.c_str());
    }
    return ok;
}

int KeyGen(const std::vector<std::string>& args) {
    // A leading dash is refused so that a mistyped option does not become a folder of that name.
    if (args.size() != 1 || args[0].empty() || args[0].starts_with("-")) {
        return Complain(kBadArguments, "keygen takes one folder");
    }
    const fs::path dir = args[0];
    std::error_code ec;
    // A folder that exists already is no error here.
    fs::create_directories(dir, ec);
    if (ec) return Complain(kFailed, "cannot create " + dir.string() + ": " + ec.message());
    packages::SigningKeys keys;
    if (!packages::GenerateSigningKeys(keys)) return Complain(kFailed, "no random source for a key");
    const fs::path secretPath = dir / "package.key";
    const fs::path publicPath = dir / "package.pub";
    std::string error;
    // The secret key goes first: if package.key exists, the command stops before package.pub is
    // touched, and the old pair still matches.
    if (!WriteSecretKeyFile(secretPath, packages::ToHex(keys.secretKey) + "\n", error)) {
        return Complain(kFailed, error);
    }
    if (!engine::WriteFileAtomically(publicPath, packages::ToHex(keys.publicKey) + "\n", &error)) {
        // A secret key without its public half is of no use; the next keygen may try again.
        ::unlink(secretPath.c_str());
        return Complain(kFailed, error);
    }
    // Both files are reported only now, when neither can be taken back any more.
    Wrote(publicPath);
    Wrote(secretPath);
    return 0;
}

// Checks the arguments and the key before BuildPackage is called, so a mistake in them is reported
// without starting a build.
int Build(const std::vector<std::string>& args) {
    std::string mistake;
    const auto options =
        ParseOptions(args, {"--source", "--out", "--secret-key", "--version", "--builtin-list"}, mistake);
    if (!options) return Complain(kBadArguments, mistake);
    for (const char* required : {"--source", "--out", "--secret-key"}) {
        if (!options->contains(required))
            return Complain(kBadArguments, std::string("build needs ") + required);
    }
    std::string text;
    std::string error;
    if (!ReadKeyFile(options->at("--secret-key"), text, error)) return Complain(kFailed, error);
    const auto secretKey = packages::ParseSecretKey(text);
    if (!secretKey) return Complain(kFailed, options->at("--secret-key") + " does not hold a secret key");

    packages::PackageBuildOptions build;
    build.sourceFolder = options->at("--source");
    build.outputFolder = options->at("--out");
    build.secretKey = *secretKey;
    // An option that was not given leaves the field at the default of PackageBuildOptions.
    if (options->contains("--version")) build.packageVersion = options->at("--version");
    if (options->contains("--builtin-list")) build.builtinFileListPath = options->at("--builtin-list");
    const packages::PackageBuildResult result = packages::BuildPackage(build);
    // The files named in the result are listed before its success is looked at, so after a failed
    // build the user still sees which ones it reports.
    for (const fs::path& bundle : result.bundleFiles) Wrote(bundle);
    if (!result.manifestFile.empty()) Wrote(result.manifestFile);
    if (!result.versionFile.empty()) Wrote(result.versionFile);
    if (!result.ok) return Complain(kFailed, result.error);
    // The result has no field used for this list, so the path asked for is printed, and only after
    // success.
    if (!build.builtinFileListPath.empty()) Wrote(build.builtinFileListPath);
    std::cout << "built " << OneLine(result.packageName) << " " << OneLine(result.packageVersion) << ": "
              << result.bundleFiles.size() << " bundles\n";
    return 0;
}

// Follows the same steps as Build, with the public key and with all three options required. The
// checking itself is done by VerifyPackage; its error text becomes the complaint.
int Verify(const std::vector<std::string>& args) {
    std::string mistake;
    const auto options = ParseOptions(args, {"--package", "--public-key", "--name"}, mistake);
    if (!options) return Complain(kBadArguments, mistake);
    for (const char* required : {"--package", "--public-key", "--name"}) {
        if (!options->contains(required))
            return Complain(kBadArguments, std::string("verify needs ") + required);
    }
    std::string text;
    std::string error;
    if (!ReadKeyFile(options->at("--public-key"), text, error)) return Complain(kFailed, error);
    const auto publicKey = packages::ParsePublicKey(text);
    if (!publicKey) return Complain(kFailed, options->at("--public-key") + " does not hold a public key");
    const auto result = packages::VerifyPackage(options->at("--package"), *publicKey, options->at("--name"));
    if (!result.ok) return Complain(kFailed, result.error);
    std::cout << "verified " << OneLine(options->at("--name")) << " " << OneLine(result.packageVersion)
              << ": " << result.bundleCount << " bundles\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name. With argc 3 the range is argv[1] to argv[2]; with argc 0 min gives
    // 0, so the range is empty instead of running backwards.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (args.empty()) return Complain(kBadArguments, "no command given (see lunvar-pack --help)");
    // Copied, not referenced, because the erase on the next line moves the remaining arguments
    // down.
    const std::string command = args.front();
    args.erase(args.begin());
    // An exception from a command, such as one from the file system library, ends as one complaint
    // and status 1 instead of terminating the program.
    try {
        if (command == "--help" || command == "-h" || command == "help") {
            std::cout << Usage;
            return 0;
        }
        if (command == "keygen") return KeyGen(args);
        if (command == "build") return Build(args);
        if (command == "verify") return Verify(args);
        return Complain(kBadArguments, "unknown command \"" + command + "\" (see lunvar-pack --help)");
    } catch (const std::exception& e) {
        return Complain(kFailed, e.what());
    }
}

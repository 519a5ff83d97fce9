#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/packages/Checksums.h"
#include "platform/packages/ManifestSignature.h"
#include "platform/packages/PackageBuilder.h"
#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct PackRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class LunvarPackTest : public ::testing::Test {
protected:
    // Starts the built tool; its output goes to files named by tag, so nothing can block on a full pipe.
    pid_t Start(std::vector<std::string> args, const std::string& tag = "run") {
        args.insert(args.begin(), LUNVAR_PACK);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const fs::path outPath = temp.path() / (tag + ".stdout");
        const fs::path errPath = temp.path() / (tag + ".stderr");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    PackRun Wait(pid_t pid, const std::string& tag = "run") {
        PackRun run;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.exitCode = WEXITSTATUS(status);
        run.out = ReadFile(temp.path() / (tag + ".stdout"));
        run.err = ReadFile(temp.path() / (tag + ".stderr"));
        return run;
    }

    PackRun Pack(std::vector<std::string> args) { return Wait(Start(std::move(args))); }

    fs::path At(const char* name) const { return temp.path() / name; }

    void WriteSource() {
        WriteFile(At("src/Readme.txt.bytes"), "hello");
        WriteFile(At("src/package.json"), R"({"packageName": "DefaultPackage", "version": "3", "bundles": [
            {"name": "sample", "scrambled": true, "assets": [
                {"address": "Assets/Bundles/sample/Readme.txt.bytes", "file": "Readme.txt.bytes"}]}]})");
    }

    lunvar::test::TempDir temp;
};

TEST_F(LunvarPackTest, KeygenWritesAPairAndNeverOverwritesTheSecretKey) {
    const PackRun made = Pack({"keygen", At("keys").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out, "wrote " + At("keys/package.pub").string() + "\nwrote " +
                            At("keys/package.key").string() + "\n");
    const std::string pub = ReadFile(At("keys/package.pub"));
    const std::string key = ReadFile(At("keys/package.key"));
    ASSERT_EQ(pub.size(), 65u);
    ASSERT_EQ(key.size(), 129u);
    EXPECT_EQ(pub.back(), '\n');
    EXPECT_EQ(key.back(), '\n');
    struct stat info {};
    ASSERT_EQ(::stat(At("keys/package.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The pair belongs together: the secret key carries the public one.
    EXPECT_EQ(key.substr(64, 64), pub.substr(0, 64));

    const PackRun again = Pack({"keygen", At("keys").string()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_EQ(ReadFile(At("keys/package.key")), key);
    EXPECT_EQ(ReadFile(At("keys/package.pub")), pub);

    // A link where the key would go is not followed.
    fs::create_directories(At("linked"));
    fs::create_symlink(At("elsewhere.key"), At("linked/package.key"));
    EXPECT_EQ(Pack({"keygen", At("linked").string()}).exitCode, 1);
    EXPECT_FALSE(fs::exists(At("elsewhere.key")));
}

TEST_F(LunvarPackTest, TwoKeygensAtOnceLeaveOneMatchingPair) {
    for (int round = 0; round < 5; ++round) {
        const std::string dir = At(("keys" + std::to_string(round)).c_str()).string();
        const pid_t a = Start({"keygen", dir}, "a");
        const pid_t b = Start({"keygen", dir}, "b");
        const PackRun first = Wait(a, "a");
        const PackRun second = Wait(b, "b");
        EXPECT_EQ((first.exitCode == 0) + (second.exitCode == 0), 1) << first.err << second.err;
        EXPECT_EQ(first.exitCode + second.exitCode, 1);
        EXPECT_EQ(ReadFile(dir + "/package.key").substr(64, 64),
                  ReadFile(dir + "/package.pub").substr(0, 64));
    }
}

TEST_F(LunvarPackTest, KeygenOnAFullDiskLeavesNoKey) {
    pid_t pid = 0;
    {
        // The child inherits the limit: the 129-byte key does not fit, its output lines do.
        const lunvar::test::FileSizeLimit limit(100);
        pid = Start({"keygen", At("keys").string()});
    }
    const PackRun run = Wait(pid);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with("lunvar-pack: cannot write")) << run.err;
    EXPECT_FALSE(fs::exists(At("keys/package.key")));
    EXPECT_FALSE(fs::exists(At("keys/package.pub")));
    EXPECT_EQ(Pack({"keygen", At("keys").string()}).exitCode, 0);
}

TEST_F(LunvarPackTest, BuildThenVerify) {
    ASSERT_EQ(Pack({"keygen", At("keys").string()}).exitCode, 0);
    WriteSource();
    const PackRun built =
        Pack({"build", "--source", At("src").string(), "--out", At("out").string(), "--secret-key",
              At("keys/package.key").string(), "--builtin-list", At("list.json").string()});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_NE(built.out.find("wrote " + At("out/DefaultPackage_3.manifest").string() + "\n"),
              std::string::npos);
    EXPECT_NE(built.out.find("wrote " + At("out/DefaultPackage.version").string() + "\n"), std::string::npos);
    EXPECT_NE(built.out.find("wrote " + At("out/sample_").string()), std::string::npos);
    EXPECT_NE(built.out.find("wrote " + At("list.json").string() + "\n"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(At("list.json")))["BuildinFiles"].size(), 3u);

    const PackRun verified = Pack({"verify", "--package", At("out").string(), "--public-key",
                                   At("keys/package.pub").string(), "--name", "DefaultPackage"});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    EXPECT_EQ(verified.out, "verified DefaultPackage 3: 1 bundles\n");

    // The version given on the command line wins over package.json's.
    ASSERT_EQ(Pack({"build", "--version", "4", "--source", At("src").string(), "--out", At("out").string(),
                    "--secret-key", At("keys/package.key").string()})
                  .exitCode,
              0);
    EXPECT_EQ(ReadFile(At("out/DefaultPackage.version")), "4\n");

    // Another key pair's public key refuses the package.
    ASSERT_EQ(Pack({"keygen", At("other").string()}).exitCode, 0);
    const PackRun refused = Pack({"verify", "--package", At("out").string(), "--public-key",
                                  At("other/package.pub").string(), "--name", "DefaultPackage"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "lunvar-pack: manifest signature does not verify\n");
    EXPECT_TRUE(refused.out.empty());
}

TEST_F(LunvarPackTest, FailuresSayWhyOnOneLine) {
    ASSERT_EQ(Pack({"keygen", At("keys").string()}).exitCode, 0);
    WriteSource();
    WriteFile(At("src/package.json"), R"({"packageName": "DefaultPackage", "version": "3", "bundles": [
        {"name": "s", "assets": [{"address": "A", "file": "../../etc/passwd"}]}]})");
    const PackRun escape = Pack({"build", "--source", At("src").string(), "--out", At("out").string(),
                                 "--secret-key", At("keys/package.key").string()});
    EXPECT_EQ(escape.exitCode, 1);
    EXPECT_EQ(
        escape.err,
        "lunvar-pack: package.json: bundles[0].assets[0].file: not a plain relative path inside the source "
        "folder\n");
    EXPECT_FALSE(fs::exists(At("out")));

    WriteFile(At("bad.key"), "not hex\n");
    const PackRun badKey = Pack({"build", "--source", At("src").string(), "--out", At("out").string(),
                                 "--secret-key", At("bad.key").string()});
    EXPECT_EQ(badKey.exitCode, 1);
    EXPECT_NE(badKey.err.find("does not hold a secret key"), std::string::npos);

    // A control character in a path given comes back escaped, still on one line.
    const PackRun missing = Pack({"verify", "--package", At("a\nb").string(), "--public-key",
                                  At("keys/package.pub").string(), "--name", "DefaultPackage"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("a\\x0ab"), std::string::npos) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

TEST_F(LunvarPackTest, BadArgumentsExitTwoWithOneLine) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"pack"},
        {"keygen"},
        {"keygen", "a", "b"},
        {"keygen", "--out"},
        {"build"},
        {"build", "--source", "s", "--out", "o"},
        {"build", "--source", "s", "--out", "o", "--secret-key"},
        {"build", "--source", "s", "--out", "o", "--secret-key", "k", "--source", "t"},
        {"build", "--source", "s", "--out", "o", "--secret-key", "k", "--colour", "red"},
        {"build", "--source", "", "--out", "o", "--secret-key", "k"},
        {"verify", "--package", "p", "--public-key", "k"},
        {"verify", "--package", "p", "--public-key", "k", "--name", "n", "extra"},
        {"verify", "--name", "n\x1b[2J", "--name", "m"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const PackRun run = Pack(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.starts_with("lunvar-pack: ")) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
        EXPECT_TRUE(run.out.empty());
    }
    const PackRun help = Pack({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage: lunvar-pack"), std::string::npos);
}

}  // namespace

namespace {

// The build's own package: signed with the key the client carries, and listed file by file.
TEST(ShippedPackageTest, VerifiesWithTheBuiltinKeyAndIsListedWhole) {
    const fs::path content = LUNVAR_BUILT_CONTENT;
    const auto key = nlohmann::json::parse(ReadFile(content / "BuiltinResources/PackageSigningKey.json"));
    const auto publicKey = packages::ParsePublicKey(key.at("publicKey").get<std::string>());
    ASSERT_TRUE(publicKey.has_value());
    const fs::path folder = content / "Packages/DefaultPackage";
    const auto verified = packages::VerifyPackage(folder, *publicKey, "DefaultPackage");
    EXPECT_TRUE(verified.ok) << verified.error;
    EXPECT_GE(verified.bundleCount, 2u);

    const auto list = nlohmann::json::parse(ReadFile(content / "BuiltinResources/BuildinFileManifest.json"));
    std::set<std::string> listed;
    for (const auto& name : list.at("BuildinFiles")) listed.insert(name.get<std::string>());
    std::set<std::string> present;
    for (const auto& item : fs::directory_iterator(folder)) present.insert(item.path().filename().string());
    EXPECT_EQ(listed, present);
    EXPECT_TRUE(listed.contains("DefaultPackage.version"));
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Stream.h"
#include "platform/packages/Packages.h"
#include "support/EngineFixture.h"
#include "support/FramePump.h"
#include "support/TestPackage.h"

namespace httplib {
class Server;
}

namespace pkgtest {

// ---------------------------------------------------------------------------------------------------
// Doubles of the three hooks
// ---------------------------------------------------------------------------------------------------

// Opens a stored file and undoes the scramble as it reads, as the system's hook does; counts its calls.
class XorDecryption : public packages::IDecryptionServices {
public:
    std::shared_ptr<packages::AssetBundle> LoadBundle(
        const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) override;
    std::shared_ptr<packages::AssetBundleCreateRequest> LoadBundleAsync(
        const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) override;

    int loads = 0;
    std::vector<packages::DecryptFileInfo> seen;
};

// "<root>/<name>" for the main address and "<fallback>/<name>" for the other.
class RootRemote : public packages::IRemoteServices {
public:
    RootRemote(std::string main, std::string fallback)
        : mainRoot(std::move(main)), fallbackRoot(std::move(fallback)) {}
    std::string GetRemoteMainURL(const std::string& fileName) override { return mainRoot + "/" + fileName; }
    std::string GetRemoteFallbackURL(const std::string& fileName) override {
        return fallbackRoot + "/" + fileName;
    }
    std::string mainRoot, fallbackRoot;
};

class SetQuery : public packages::IBuildinQueryServices {
public:
    bool Query(const std::string&, const std::string& fileName, const std::string&) override {
        return names.contains(fileName);
    }
    std::set<std::string> names;
};

// ---------------------------------------------------------------------------------------------------
// A static host on 127.0.0.1 serving one folder, with faults on demand
// ---------------------------------------------------------------------------------------------------

class TestHost {
public:
    explicit TestHost(std::filesystem::path folder);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    std::string root() const { return "http://127.0.0.1:" + std::to_string(_port); }

    // Requests as "<path>?<query>" in arrival order.
    std::vector<std::string> Requests() const;
    // The next n requests of name answer 500.
    void FailNext(const std::string& name, int n);
    // Requests of name get no answer until the host stops.
    void Hold(const std::string& name);

private:
    std::filesystem::path _folder;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::map<std::string, int> _failures;
    std::set<std::string> _held;
    std::atomic<bool> _stopping{false};
};

// ---------------------------------------------------------------------------------------------------
// The fixture: a booted engine whose built-in resources hold the package key
// ---------------------------------------------------------------------------------------------------

class PackageTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override;

public:
    std::filesystem::path DataPath() const;
    std::filesystem::path Shipped(const std::string& name = "DefaultPackage") const;
    std::filesystem::path Cache(const std::string& name = "DefaultPackage") const;
    std::filesystem::path HostFolder() const { return temp.path() / "Host"; }

    lunvar::test::BuiltTestPackage Ship(const lunvar::test::TestPackageSpec& spec);
    lunvar::test::BuiltTestPackage Publish(const lunvar::test::TestPackageSpec& spec);

    // Runs frames until the operation has ended.
    static void Finish(const std::shared_ptr<packages::AsyncOperationBase>& operation);
    // Creates the package and initialises it; expects success unless told.
    std::shared_ptr<packages::ResourcePackage> Init(packages::PackageInitParameters parameters,
                                                    bool expectSuccess = true,
                                                    const std::string& name = "DefaultPackage");
    packages::PackageInitParameters HostParameters();

    packages::SigningKeys keys;
    std::shared_ptr<XorDecryption> decryption = std::make_shared<XorDecryption>();
    std::shared_ptr<SetQuery> query = std::make_shared<SetQuery>();
    std::unique_ptr<TestHost> host;
};

std::string ReadAll(const std::filesystem::path& path);
void Overwrite(const std::filesystem::path& path, const std::string& bytes);

}  // namespace pkgtest

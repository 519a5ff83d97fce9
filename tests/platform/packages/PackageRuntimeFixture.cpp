/*
 * Gives package tests real files and a real HTTP server on the local machine. The fixture makes
 * signing keys, stores the public one among the built-in resources and starts the package manager;
 * test packages are then written with the secret key to the shipped folder or to the folder the
 * host serves. Init creates a package and pumps until its initialisation ends, by default with a
 * decryption service that reads bundles through the scramble. The host answers on other threads
 * and shares its request log, failure counts and held names with the test under one mutex.
 */
#include "PackageRuntimeFixture.h"

#include <httplib.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"
#include "platform/packages/BundleScramble.h"

namespace pkgtest {

namespace {

// A file read through the scramble, as the system's bundle stream reads it.
class XorFileStream : public engine::Stream {
public:
    // The whole file is read here, so later changes on disk do not reach an open stream, and a
    // file that cannot be opened throws from the constructor.
    explicit XorFileStream(const std::string& path) : _bytes(ReadAll(path)) {}
    int32_t Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) override {
        // Negative values are ruled out first because the cast would make them huge; adding in
        // size_t then keeps offset + count from overflowing int32_t.
        if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + count > array.size()) {
            throw engine::ArgumentException("bad range");
        }
        // With 10 bytes, position 8 and count 4 this gives 2, and the next call gives 0. Past the
        // end it is negative, which the next line also reports as end of stream.
        const auto n =
            static_cast<int32_t>(std::min<int64_t>(count, static_cast<int64_t>(_bytes.size()) - _position));
        if (n <= 0) return 0;
        std::memcpy(array.data() + offset, _bytes.data() + _position, static_cast<std::size_t>(n));
        // No file position is passed on, so reads of different sizes agree only while the result
        // for a byte does not depend on where it stands.
        packages::ScrambleBytes(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(n)));
        _position += n;
        return n;
    }
    int64_t Length() const override { return static_cast<int64_t>(_bytes.size()); }
    int64_t Position() const override { return _position; }
    int64_t Seek(int64_t offset, engine::SeekOrigin origin) override {
        const int64_t base = origin == engine::SeekOrigin::Begin     ? 0
                             : origin == engine::SeekOrigin::Current ? _position
                                                                     : Length();
        // The position is not clamped to the length; a Read from beyond the end returns 0.
        _position = base + offset;
        return _position;
    }

private:
    std::string _bytes;
    int64_t _position = 0;
};

}  // namespace

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream out;
    // For an empty file this sets failbit on out, yet str() still returns the empty string wanted
    // here.
    out << in.rdbuf();
    return out.str();
}

void Overwrite(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::shared_ptr<packages::AssetBundle> XorDecryption::LoadBundle(
    const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) {
    // Counted and recorded before the file is opened, so an attempt that throws shows up too.
    ++loads;
    seen.push_back(fileInfo);
    // The caller receives ownership through managedStream, so the stream outlives this call; a
    // local one would be gone while the bundle might still refer to it.
    managedStream = std::make_unique<XorFileStream>(fileInfo.fileLoadPath);
    return packages::AssetBundle::LoadFromStream(*managedStream, fileInfo.fileLoadCRC, 1024);
}

std::shared_ptr<packages::AssetBundleCreateRequest> XorDecryption::LoadBundleAsync(
    const packages::DecryptFileInfo& fileInfo, std::unique_ptr<engine::Stream>& managedStream) {
    ++loads;
    seen.push_back(fileInfo);
    // The request may still be loading when this returns, which makes the caller's ownership of
    // the stream essential.
    managedStream = std::make_unique<XorFileStream>(fileInfo.fileLoadPath);
    return packages::AssetBundle::LoadFromStreamAsync(*managedStream, fileInfo.fileLoadCRC, 1024);
}

TestHost::TestHost(std::filesystem::path folder)
    : _folder(std::move(folder)), _server(std::make_unique<httplib::Server>()) {
    // The pattern takes a single path segment, so files are served only from the top of the
    // folder. The handler captures this, so the host must not move.
    _server->Get(R"(/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.matches[1];
        std::string query;
        // Rebuilt from parsed parameters, so the log holds decoded values in the container's
        // order, which may differ from the URL as sent.
        for (const auto& [key, value] : request.params)
            query += (query.empty() ? "" : "&") + key + "=" + value;
        bool held = false;
        {
            // The lock ends before the wait and the file read; kept longer, one held request would
            // block the test's own calls to Requests or Hold.
            std::lock_guard lock(_mutex);
            // Logged before the outcome is decided, so failed, held and missing files count as
            // requests too.
            _requests.push_back("/" + name + (query.empty() ? "" : "?" + query));
            held = _held.contains(name);
            auto failure = _failures.find(name);
            // After FailNext(name, 2) two requests get status 500 and the third is served. A held
            // request does not use up a failure.
            if (!held && failure != _failures.end() && failure->second > 0) {
                --failure->second;
                response.status = 500;
                return;
            }
        }
        while (held && !_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::error_code ec;
        // The error_code overload makes a failed lookup a 404 instead of an exception.
        if (name.find("..") != std::string::npos || !std::filesystem::is_regular_file(_folder / name, ec)) {
            response.status = 404;
            return;
        }
        response.set_content(ReadAll(_folder / name), "application/octet-stream");
    });
    _port = _server->bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, since destroying a joinable std::thread would end the
    // process.
    if (_port <= 0) throw std::runtime_error("the test host cannot bind");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHost::~TestHost() {
    // Must come first: held handlers loop until this is set, and the listening thread cannot
    // finish, nor join return, while they wait.
    _stopping = true;
    _server->stop();
    _thread.join();
}

std::vector<std::string> TestHost::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

void TestHost::FailNext(const std::string& name, int n) {
    std::lock_guard lock(_mutex);
    // Replaces any count left for this name instead of adding to it; 0 cancels it.
    _failures[name] = n;
}

void TestHost::Hold(const std::string& name) {
    std::lock_guard lock(_mutex);
    // Affects requests that arrive from now on. Each one reads the flag once and then waits until
    // the host is destroyed.
    _held.insert(name);
}

void PackageTest::SetUp() {
    EngineTest::SetUp();
    keys = lunvar::test::MakeSigningKeys();
    // Written before Initialize, and paired with the secret key that Ship and Publish use.
    lunvar::test::WritePublicKeyResource(engine::Application::builtinResourcesPath(), keys.publicKey);
    packages::PackageManager::Initialize();
}

std::filesystem::path PackageTest::DataPath() const {
    return engine::Application::dataPath();
}

std::filesystem::path PackageTest::Shipped(const std::string& name) const {
    return DataPath() / "Packages" / name;
}

std::filesystem::path PackageTest::Cache(const std::string& name) const {
    return std::filesystem::path(engine::Application::persistentDataFolder()) / "Packages" / name;
}

lunvar::test::BuiltTestPackage PackageTest::Ship(const lunvar::test::TestPackageSpec& spec) {
    return lunvar::test::WriteTestPackage(Shipped(spec.packageName), spec, keys.secretKey);
}

lunvar::test::BuiltTestPackage PackageTest::Publish(const lunvar::test::TestPackageSpec& spec) {
    // Packages share one flat folder, because the host serves no subfolders.
    return lunvar::test::WriteTestPackage(HostFolder(), spec, keys.secretKey);
}

void PackageTest::Finish(const std::shared_ptr<packages::AsyncOperationBase>& operation) {
    // A failed ASSERT leaves only this function; the caller carries on with an unfinished
    // operation.
    ASSERT_TRUE(lunvar::test::PumpUntil([&] { return operation->isDone(); })) << "the operation did not end";
}

std::shared_ptr<packages::ResourcePackage> PackageTest::Init(packages::PackageInitParameters parameters,
                                                             bool expectSuccess, const std::string& name) {
    auto package = packages::PackageManager::CreatePackage(name);
    // A test that sets its own service keeps it; otherwise the fixture's is used, whose counters
    // can then be checked.
    if (!parameters.decryptionServices) parameters.decryptionServices = decryption;
    const auto operation = package->InitializeAsync(std::move(parameters));
    Finish(operation);
    // A mismatch does not stop the test, and the package is returned after an expected failure
    // too, so its state can be examined.
    EXPECT_EQ(operation->status() == packages::OperationStatus::Succeed, expectSuccess) << operation->error();
    return package;
}

packages::PackageInitParameters PackageTest::HostParameters() {
    // The host is made once and reused, so its log, failures and held names carry over between
    // calls. Files are looked up on each request, so Publish may run before or after this.
    if (!host) {
        std::filesystem::create_directories(HostFolder());
        host = std::make_unique<TestHost>(HostFolder());
    }
    auto remote = std::make_shared<RootRemote>(host->root(), host->root());
    return packages::PackageInitParameters::Host(query, remote);
}

}  // namespace pkgtest

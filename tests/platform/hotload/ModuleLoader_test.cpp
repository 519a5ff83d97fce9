#include "platform/hotload/ModuleLoader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "HotloadFiles.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/Metadata.h"
#include "support/EngineFixture.h"
#include "support/FileSizeLimit.h"

namespace {

using hotload::LoadOptions;
using hotload::ModuleLoader;
using hotload::ModuleLoadException;
using lunvar::test::Bytes;
using lunvar::test::DescriptionBytes;
using lunvar::test::ModuleBytes;

class ModuleLoaderTest : public lunvar::test::EngineTest {
protected:
    static void SupplementAll(std::initializer_list<const char*> modules) {
        for (const char* m : modules) {
            ASSERT_EQ(hotload::Metadata::Supplement(DescriptionBytes(m), hotload::SupplementMode::Superset),
                      hotload::SupplementResult::Ok);
        }
    }
};

template <class F>
F Function(const hotload::LoadedModule& module, const char* name) {
    return reinterpret_cast<F>(::dlsym(module.handle(), name));
}

std::vector<std::string> RegisteredNames() {
    std::vector<std::string> names;
    for (const auto* m : engine::TypeRegistry::Modules()) names.push_back(m->name());
    return names;
}

std::string Expect(const std::vector<std::uint8_t>& bytes, LoadOptions options = {}) {
    try {
        ModuleLoader::Load(bytes, options);
    } catch (const ModuleLoadException& e) {
        return e.what();
    }
    ADD_FAILURE() << "the module loaded";
    return {};
}

TEST_F(ModuleLoaderTest, LoadsFromBytesRegistersItsTypesAndRunsAgainstTheProgram) {
    const auto& module = ModuleLoader::Load(ModuleBytes("hotload_alpha"));
    EXPECT_EQ(module.name(), "HotloadAlpha");
    EXPECT_TRUE(module.requiredModules().empty());
    EXPECT_EQ(ModuleLoader::Find("HotloadAlpha"), &module);

    const auto* type = engine::TypeRegistry::FindComponentType("HotloadAlpha.Counter");
    ASSERT_NE(type, nullptr);
    const auto component = type->createComponent();
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(type->isInstance(*component));
    // The module's code calls the program's registry and sees what the program registered.
    const auto seesEngine = Function<bool (*)()>(module, "hotload_alpha_sees_engine");
    ASSERT_NE(seesEngine, nullptr);
    EXPECT_TRUE(seesEngine());
}

// The engine creates the module's component from a template by its registered name and runs its code.
TEST_F(ModuleLoaderTest, AModulesComponentInATemplateRunsWithTheFrameLoop) {
    const auto& module = ModuleLoader::Load(ModuleBytes("hotload_alpha"));
    const auto starts = Function<int (*)()>(module, "hotload_alpha_starts");
    ASSERT_NE(starts, nullptr);
    const int before = starts();
    auto* made = engine::SceneObject::Instantiate(nlohmann::ordered_json::parse(
        R"({"name": "[World]", "components": [{"type": "HotloadAlpha.Counter"}, {"type": "HotloadAlpha.Counter"}]})"));
    ASSERT_NE(made, nullptr);
    RunFrames(2);
    EXPECT_EQ(starts(), before + 2);
    // Shutting down destroys them through the module's code, which stays loaded.
    Reboot();
    EXPECT_EQ(starts(), before + 2);
}

TEST_F(ModuleLoaderTest, TheMemoryFileStaysOpenSealedAndNothingIsWrittenToDisk) {
    const auto& module = ModuleLoader::Load(ModuleBytes("hotload_alpha"));
    ASSERT_GE(module.fd(), 0);
    EXPECT_NE(::fcntl(module.fd(), F_GETFD), -1);
    EXPECT_TRUE(::fcntl(module.fd(), F_GETFD) & FD_CLOEXEC);
    const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(module.fd()));
    EXPECT_TRUE(target.string().starts_with("/memfd:")) << target;
    const int seals = ::fcntl(module.fd(), F_GET_SEALS);
    EXPECT_TRUE(seals & F_SEAL_WRITE);
    EXPECT_TRUE(seals & F_SEAL_SHRINK);
    EXPECT_EQ(::pwrite(module.fd(), "x", 1, 0), -1);
    EXPECT_EQ(::ftruncate(module.fd(), 0), -1);

    // Still open, with the same file, after an engine reboot: the module belongs to the process.
    Reboot();
    EXPECT_EQ(std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(module.fd())), target);
    std::ifstream maps("/proc/self/maps");
    const std::string text{std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("/memfd:lunvar-code-module"), std::string::npos);
}

TEST_F(ModuleLoaderTest, RequiredProgramModulesMustBeSupplementedFirst) {
    const auto beta = ModuleBytes("hotload_beta");
    EXPECT_NE(Expect(beta).find("'Base.dll'"), std::string::npos);
    SupplementAll({"Base.dll", "Tasks.dll"});
    EXPECT_NE(Expect(beta).find("'Engine.dll'"), std::string::npos);
    EXPECT_FALSE(engine::TypeRegistry::IsRegistered("HotloadBeta"));
    SupplementAll({"Engine.dll"});
    const auto& module = ModuleLoader::Load(beta);
    EXPECT_EQ(module.requiredModules(), (std::vector<std::string>{"Base.dll", "Engine.dll"}));
    EXPECT_NE(engine::TypeRegistry::FindAssetType("HotloadBeta.Settings"), nullptr);
    const auto title = Function<const char* (*)()>(module, "hotload_beta_title");
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title(), "Ωmega");
}

TEST_F(ModuleLoaderTest, TheRequirementCheckCanBeTurnedOff) {
    ModuleLoader::Load(ModuleBytes("hotload_beta"), LoadOptions{.checkRequiredModules = false});
    EXPECT_TRUE(engine::TypeRegistry::IsRegistered("HotloadBeta"));
    // A module the program does not have is refused only while the check is on.
    const auto unknown = ModuleBytes("hotload_unknown_requirement");
    EXPECT_NE(Expect(unknown).find("'Physics.dll'"), std::string::npos);
    ModuleLoader::Load(unknown, LoadOptions{.checkRequiredModules = false});
    EXPECT_TRUE(engine::TypeRegistry::IsRegistered("HotloadUnknownRequirement"));
}

TEST_F(ModuleLoaderTest, TwoModulesLoadSideBySide) {
    SupplementAll({"Base.dll", "Engine.dll"});
    const auto& alpha = ModuleLoader::Load(ModuleBytes("hotload_alpha"));
    const auto& beta = ModuleLoader::Load(ModuleBytes("hotload_beta"));
    EXPECT_NE(alpha.handle(), beta.handle());
    EXPECT_NE(alpha.fd(), beta.fd());
    EXPECT_EQ(ModuleLoader::Find("HotloadBeta"), &beta);
    const auto modules = ModuleLoader::Modules();
    EXPECT_NE(std::find(modules.begin(), modules.end(), &alpha), modules.end());
    EXPECT_NE(std::find(modules.begin(), modules.end(), &beta), modules.end());
    EXPECT_NE(engine::TypeRegistry::FindComponentType("HotloadAlpha.Counter"), nullptr);
    EXPECT_NE(engine::TypeRegistry::FindAssetType("HotloadBeta.Settings"), nullptr);
}

// The same bytes are mapped once per process: after the name is unregistered (as the test fixture does
// between cases), loading them again replays the registration on the copy already loaded.
TEST_F(ModuleLoaderTest, LoadingTheSameBytesAgainReplaysTheRegistration) {
    const auto bytes = ModuleBytes("hotload_alpha");
    const auto& first = ModuleLoader::Load(bytes);
    const auto registrations = Function<int (*)()>(first, "hotload_alpha_registrations");
    ASSERT_NE(registrations, nullptr);
    const int before = registrations();

    EXPECT_NE(Expect(bytes).find("already registered"), std::string::npos);
    EXPECT_EQ(registrations(), before);

    ASSERT_TRUE(engine::TypeRegistry::Unregister("HotloadAlpha"));
    Reboot();
    const auto& second = ModuleLoader::Load(bytes);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.handle(), first.handle());
    EXPECT_EQ(registrations(), before + 1);
    EXPECT_NE(engine::TypeRegistry::FindComponentType("HotloadAlpha.Counter"), nullptr);
}

// Other bytes under a registered-before name are another module: a copy of their own, with its own
// statics, which Find answers from then on.
TEST_F(ModuleLoaderTest, OtherBytesOfAnUnregisteredNameLoadAsACopyOfTheirOwn) {
    const auto& first = ModuleLoader::Load(ModuleBytes("hotload_alpha"));
    auto other = ModuleBytes("hotload_alpha");
    const std::string trailer = "another build";
    other.insert(other.end(), trailer.begin(), trailer.end());
    EXPECT_NE(Expect(other).find("already registered"), std::string::npos);

    ASSERT_TRUE(engine::TypeRegistry::Unregister("HotloadAlpha"));
    const auto& second = ModuleLoader::Load(other);
    EXPECT_NE(second.handle(), first.handle());
    EXPECT_EQ(ModuleLoader::Find("HotloadAlpha"), &second);
    EXPECT_EQ(Function<int (*)()>(second, "hotload_alpha_registrations")(), 1);
}

// Where the file contents of the object's last loaded segment begin.
std::size_t LastSegmentStart(const std::vector<std::uint8_t>& bytes) {
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::size_t start = 0;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
        if (segment.p_type == PT_LOAD) start = std::max<std::size_t>(start, segment.p_offset);
    }
    return start;
}

struct RefusedModule {
    const char* what;
    std::vector<std::uint8_t> (*bytes)();
    const char* message;
};

const RefusedModule kRefusedModules[] = {
    {"empty bytes", [] { return std::vector<std::uint8_t>{}; }, "empty"},
    {"text", [] { return Bytes("not a shared object at all"); }, "not a loadable object"},
    {"a cut-short module",
     [] {
         auto bytes = ModuleBytes("hotload_alpha");
         bytes.resize(bytes.size() / 3);
         return bytes;
     },
     "cut short: section headers"},
    // Without its last segment and its section header table, which the loader does not need: the
    // loader would map the missing pages, and the process would die of SIGBUS as it touched them.
    {"a cut-short module without sections",
     [] {
         auto bytes = ModuleBytes("hotload_alpha");
         bytes.resize(LastSegmentStart(bytes));
         std::fill_n(bytes.begin() + offsetof(Elf64_Ehdr, e_shoff), 8, 0);
         std::fill_n(bytes.begin() + offsetof(Elf64_Ehdr, e_shnum), 2, 0);
         return bytes;
     },
     "cut short: segment"},
    {"only the ELF header",
     [] {
         auto bytes = ModuleBytes("hotload_alpha");
         bytes.resize(80);
         return bytes;
     },
     "cut short: program headers"},
    {"no entry point", [] { return ModuleBytes("hotload_no_entry"); }, "no entry point 'lunvar_code_module'"},
    {"another interface version", [] { return ModuleBytes("hotload_stale"); }, "interface version"},
    {"a name the program registered", [] { return ModuleBytes("hotload_engine_name"); },
     "'Engine' is already registered"},
    {"a control character in the name", [] { return ModuleBytes("hotload_bad_name"); }, "invalid name"},
    {"a register function that throws", [] { return ModuleBytes("hotload_faulty"); },
     "'HotloadFaulty' failed to register its types: Type 'HotloadFaulty.Twice' is already registered"},
};

TEST_F(ModuleLoaderTest, RefusedModulesThrowAClearMessageAndRegisterNothing) {
    const auto before = RegisteredNames();
    for (const auto& c : kRefusedModules) {
        SCOPED_TRACE(c.what);
        const auto bytes = c.bytes();
        // Twice: a refusal is not remembered as a success, and the second attempt fails alike.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto message = Expect(bytes, LoadOptions{.checkRequiredModules = false});
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
        EXPECT_EQ(RegisteredNames(), before);
    }
    EXPECT_EQ(ModuleLoader::Find("HotloadFaulty"), nullptr);
    EXPECT_EQ(ModuleLoader::Find("HotloadStale"), nullptr);
}

TEST_F(ModuleLoaderTest, TheDynamicLoadersMessageIsPartOfTheError) {
    // Longer than an ELF header, so that the loader reads one.
    const auto message = Expect(Bytes(std::string(200, 'x')));
    EXPECT_NE(message.find("invalid ELF header"), std::string::npos) << message;
}

// A memory file counts against the file size limit as a file on a full disk would.
TEST_F(ModuleLoaderTest, AWriteCutShortIsRefusedAndTheNextLoadSucceeds) {
    // Bytes of their own (a loader ignores what follows the object), so that no earlier load in this
    // process has mapped them.
    auto bytes = ModuleBytes("hotload_alpha");
    const std::string trailer = "cut-short " + std::to_string(::getpid());
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    {
        lunvar::test::FileSizeLimit limit(4096);
        const auto message = Expect(bytes);
        EXPECT_NE(message.find("Cannot write a code module"), std::string::npos) << message;
    }
    EXPECT_FALSE(engine::TypeRegistry::IsRegistered("HotloadAlpha"));
    EXPECT_EQ(ModuleLoader::Load(bytes).name(), "HotloadAlpha");
}

TEST_F(ModuleLoaderTest, LoadsFromTwoThreadsAtOnceAreSerialized) {
    const auto alpha = ModuleBytes("hotload_alpha");
    const auto beta = ModuleBytes("hotload_beta");
    std::vector<std::string> errors(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            try {
                ModuleLoader::Load(i % 2 == 0 ? alpha : beta, LoadOptions{.checkRequiredModules = false});
            } catch (const ModuleLoadException& e) {
                errors[i] = e.what();
            }
        });
    }
    for (auto& t : threads) t.join();
    // One of each pair loads; the other finds its name registered.
    int refused = 0;
    for (const auto& e : errors) {
        if (e.empty()) continue;
        ++refused;
        EXPECT_NE(e.find("already registered"), std::string::npos) << e;
    }
    EXPECT_EQ(refused, 2);
    EXPECT_TRUE(engine::TypeRegistry::IsRegistered("HotloadAlpha"));
    EXPECT_TRUE(engine::TypeRegistry::IsRegistered("HotloadBeta"));
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "Lib/Base/Log/Log.h"
#include "LogTestSupport.h"

namespace {

using log_test::Record;

struct Expected {
    int32_t subSystem;
    LogLevel level;
    std::string message;
};

struct FormCase {
    const char* name;
    std::function<void()> call;
    std::optional<Expected> outsideEditor;
    std::optional<Expected> inEditor;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

std::optional<Expected> Both(int32_t subSystem, LogLevel level, std::string message) {
    return Expected{subSystem, level, std::move(message)};
}

const std::vector<FormCase> kForms = {
    {"InfoParts", [] { Log::Info("a", 1, nullptr, "b"); }, Both(-1, LogLevel::Log, "a1b"),
     Both(-1, LogLevel::Log, "a1b")},
    {"InfoSingleText", [] { Log::Info("x", LoggerType::Res); }, Both(5, LogLevel::Log, "x"),
     Both(5, LogLevel::Log, "x")},
    {"InfoChannelParts", [] { Log::Info(LoggerType::Res, "x", 2); }, Both(5, LogLevel::Log, "x2"),
     Both(5, LogLevel::Log, "x2")},
    {"InfoEmptySingleText", [] { Log::Info(std::string(), LoggerType::UI); }, Both(1, LogLevel::Log, ""),
     Both(1, LogLevel::Log, "")},
    {"InfoNullSingleText", [] { Log::Info(static_cast<const char*>(nullptr), LoggerType::Res); },
     Both(5, LogLevel::Log, ""), Both(5, LogLevel::Log, "")},
    {"InfoNullptrSingleText", [] { Log::Info(nullptr, LoggerType::Res); }, Both(5, LogLevel::Log, ""),
     Both(5, LogLevel::Log, "")},
    {"InfoUtf8SingleText", [] { Log::Info(u8"中文", LoggerType::Res); }, Both(5, LogLevel::Log, "中文"),
     Both(5, LogLevel::Log, "中文")},
    {"InfoUtf16Parts", [] { Log::Info("a", std::u16string(u"文"), L'字', u8"b"); },
     Both(-1, LogLevel::Log, "a文字b"), Both(-1, LogLevel::Log, "a文字b")},
    {"InfoNumberThenChannelIsParts", [] { Log::Info(5, LoggerType::UI); }, Both(-1, LogLevel::Log, "5UI"),
     Both(-1, LogLevel::Log, "5UI")},
    {"InfoTextForms", [] { Log::Info("是否需要更新代码 ", true, " ", 0.5, " ", LoggerType::Pim); },
     Both(-1, LogLevel::Log, "是否需要更新代码 True 0.5 Pim"),
     Both(-1, LogLevel::Log, "是否需要更新代码 True 0.5 Pim")},
    {"InfoNoParts", [] { Log::Info(); }, std::nullopt, std::nullopt},
    {"InfoChannelNoParts", [] { Log::Info(LoggerType::Res); }, std::nullopt, std::nullopt},
    {"DebugParts", [] { Log::Debug("d", 1); }, std::nullopt, Both(-1, LogLevel::Log, "d1")},
    {"DebugChannelParts", [] { Log::Debug(LoggerType::Battle, "d", 0.5); }, std::nullopt,
     Both(2, LogLevel::Log, "d0.5")},
    {"DebugSingleText", [] { Log::Debug("d", LoggerType::Proto); }, std::nullopt,
     Both(3, LogLevel::Log, "d")},
    {"DebugNullSingleText", [] { Log::Debug(static_cast<const char*>(nullptr), LoggerType::Proto); },
     std::nullopt, Both(3, LogLevel::Log, "")},
    {"DebugNoParts", [] { Log::Debug(); }, std::nullopt, std::nullopt},
    {"DebugChannelNoParts", [] { Log::Debug(LoggerType::Proto); }, std::nullopt, std::nullopt},
    {"PimDebugSwitchedOff", [] { Log::PimDebug("m"); }, std::nullopt, std::nullopt},
    {"Warning", [] { Log::Warning("w"); }, Both(-1, LogLevel::Warning, "w"),
     Both(-1, LogLevel::Warning, "w")},
    {"WarningChannel", [] { Log::Warning("w", LoggerType::Temp); }, Both(4, LogLevel::Warning, "w"),
     Both(4, LogLevel::Warning, "w")},
    {"WarningNull", [] { Log::Warning(static_cast<const char*>(nullptr)); }, Both(-1, LogLevel::Warning, ""),
     Both(-1, LogLevel::Warning, "")},
    {"WarningNullptr", [] { Log::Warning(nullptr, LoggerType::Temp); }, Both(4, LogLevel::Warning, ""),
     Both(4, LogLevel::Warning, "")},
    {"WarningUtf16", [] { Log::Warning(u"中文", LoggerType::Temp); }, Both(4, LogLevel::Warning, "中文"),
     Both(4, LogLevel::Warning, "中文")},
    {"ErrorNullSingleText", [] { Log::Error(static_cast<const char*>(nullptr), LoggerType::UI); },
     Both(1, LogLevel::Error, ""), Both(1, LogLevel::Error, "")},
    {"ErrorParts", [] { Log::Error("e", 1); }, Both(-1, LogLevel::Error, "e1"),
     Both(-1, LogLevel::Error, "e1")},
    {"ErrorChannelParts", [] { Log::Error(LoggerType::UI, "e", 2); }, Both(1, LogLevel::Error, "e2"),
     Both(1, LogLevel::Error, "e2")},
    {"ErrorSingleText", [] { Log::Error("e", LoggerType::Res); }, Both(5, LogLevel::Error, "e"),
     Both(5, LogLevel::Error, "e")},
    {"ErrorNoParts", [] { Log::Error(); }, std::nullopt, std::nullopt},
    {"ErrorChannelNoParts", [] { Log::Error(LoggerType::UI); }, std::nullopt, std::nullopt},
    {"ErrorException", [] { Log::Error(std::runtime_error("boom")); },
     Both(INT32_MIN, LogLevel::Error, "boom"), Both(INT32_MIN, LogLevel::Error, "boom")},
    {"ErrorExceptionChannel", [] { Log::Error(std::logic_error("boom"), LoggerType::UI); },
     Both(1, LogLevel::Error, "boom"), Both(1, LogLevel::Error, "boom")},
};

class LogFormTest : public log_test::LogTest,
                    public ::testing::WithParamInterface<std::tuple<FormCase, bool>> {
protected:
    LogFormTest() { editor = std::get<1>(GetParam()); }
};

TEST_P(LogFormTest, RecordsTheTextOnTheChannelOfTheForm) {
    const FormCase& form = std::get<0>(GetParam());
    int hookCalls = 0;
    Log::CommitLogAction = [&hookCalls](const std::string&, const std::string*) { ++hookCalls; };

    form.call();

    const auto& expected = editor ? form.inEditor : form.outsideEditor;
    const std::vector<Record> records = Records();
    if (!expected) {
        EXPECT_TRUE(records.empty()) << records.front().message;
        EXPECT_EQ(hookCalls, 0);
        return;
    }
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subSystem, expected->subSystem);
    EXPECT_EQ(records[0].level, expected->level);
    EXPECT_EQ(records[0].message, expected->message);
    EXPECT_EQ(hookCalls, expected->level == LogLevel::Error ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, LogFormTest,
                         ::testing::Combine(::testing::ValuesIn(kForms), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Editor" : "_Player");
                         });

}  // namespace

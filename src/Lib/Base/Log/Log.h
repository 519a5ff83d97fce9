#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ClassifiedConsole/Runtime/CDebug/AtomicCallback.h"
#include "Lib/Base/Helper/StringUtility.h"
#include "Lib/Base/Log/LoggerType.h"

namespace log_detail {

// A text of any character type, or a null text (nullptr, which the single-text forms file as empty).
template <class T>
inline constexpr bool IsText = std::is_convertible_v<const T&, std::string_view> ||
                               std::is_convertible_v<const T&, std::u8string_view> ||
                               std::is_convertible_v<const T&, std::u16string_view> ||
                               std::is_convertible_v<const T&, std::u32string_view> ||
                               std::is_convertible_v<const T&, std::wstring_view>;

// The text of a single-text form as UTF-8: UTF-8 text is referred to, a null text is empty, other texts
// are converted. Built in the caller's frame, so it adds no frame to a record's stack.
class LogText {
public:
    template <class T>
    requires IsText<T> LogText(const T& text) {
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
            return;
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            if constexpr (std::is_pointer_v<T>) {
                if (text == nullptr) return;
            }
            _view = std::string_view(text);
        } else {
            _storage = StringUtility::Combine(text);
            _view = _storage;
        }
    }
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;

    std::string_view view() const { return _view; }

private:
    std::string _storage;
    std::string_view _view;
};

template <class... Parts>
struct Shape {
    static constexpr bool singleText = false;
    static constexpr bool channel = false;
    static constexpr bool exception = false;
};
template <class First, class... Rest>
struct Shape<First, Rest...> {
    static constexpr bool exception =
        std::is_base_of_v<std::exception, First> &&
        (sizeof...(Rest) == 0 || (sizeof...(Rest) == 1 && (std::is_same_v<Rest, LoggerType> && ...)));
    // Exactly a text, then a channel: the single-text form.
    static constexpr bool singleText =
        IsText<First> && sizeof...(Rest) == 1 && (std::is_same_v<Rest, LoggerType> && ...);
    static constexpr bool channel = std::is_same_v<First, LoggerType>;
};

}  // namespace log_detail

// The Base library's logging entry point: joins the parts of a message (StringUtility::Combine), picks a
// channel and files the text through the console. Forms, for Info, Debug and Error alike:
//   Info(LoggerType, parts...)   the channel given; nothing without parts
//   Info(text, LoggerType)       the text unchanged on that channel (exactly these two arguments); a
//                                null text is filed as an empty text, UTF-16, UTF-32 and wide texts as UTF-8
//   Info(parts...)               channel None (-1); nothing without parts
// Debug records only in editor builds; PimDebug, QuoDebug and VexDebug only in editor builds while the
// developer's switch is on. Error forms then offer the text to CommitLogAction while playing. Nothing
// is caught: what the console, the preferences or the hook raise reaches the caller.
class Log {
public:
    // Called with (message, null) by the text forms of Error and with (message, stack text or null when
    // the exception carries none) by the exception forms, on the thread that logs. Any thread may assign
    // it at any time; an error call uses the hook current when it reads it.
    static AtomicCallback<void(const std::string&, const std::string*)> CommitLogAction;

    template <class... Parts>
    static void Info(const Parts&... parts) {
        Route(&WriteLog, nullptr, parts...);
    }
    template <class... Parts>
    static void Debug(const Parts&... parts) {
        Route(&WriteLog, &IsDebugOn, parts...);
    }
    template <class... Parts>
    static void PimDebug(const Parts&... parts) {
        UserDebug(LoggerType::Pim, parts...);
    }
    template <class... Parts>
    static void QuoDebug(const Parts&... parts) {
        UserDebug(LoggerType::Quo, parts...);
    }
    template <class... Parts>
    static void VexDebug(const Parts&... parts) {
        UserDebug(LoggerType::Vex, parts...);
    }
    static void Warning(const log_detail::LogText& msg, LoggerType loggerType = LoggerType::None);
    template <class... Parts>
    requires(!log_detail::Shape<Parts...>::exception) static void Error(const Parts&... parts) {
        Route(&WriteError, nullptr, parts...);
    }
    // Message: e.what(); stack: the stack e carries (ExceptionStack), else empty. Filed as unclassified.
    static void Error(const std::exception& e);
    static void Error(const std::exception& e, LoggerType loggerType);

    // Adjusts the console settings for the kind of build; outside the editor starts the remote log
    // listener and logs its address on Launcher. Returns also when the settings cannot be had or the
    // listener cannot start (one warning in the engine log).
    static void Init();
    // Has no effect.
    static void Clear();
    // The developer switch of a channel: the player preference "<data path>_<member name>" reads 1.
    static bool GetUserEnable(LoggerType loggerType);
    // Writes 1 or 0 under that key and saves the preferences at once.
    static void SetUserEnable(LoggerType loggerType, bool enable);

private:
    using Writer = void (*)(std::string_view msg, int32_t channel);
    using Gate = bool (*)();

    template <class... Parts>
    static void Route(Writer write, Gate gate, const Parts&... parts) {
        using Shape = log_detail::Shape<Parts...>;
        if constexpr (sizeof...(Parts) == 0) {
            return;
        } else if constexpr (Shape::singleText) {
            RouteText(write, gate, parts...);
        } else if constexpr (Shape::channel) {
            RouteChannel(write, gate, parts...);
        } else {
            if (gate != nullptr && !gate()) return;
            write(StringUtility::Combine(parts...), Channel(LoggerType::None));
        }
    }
    template <class Text>
    static void RouteText(Writer write, Gate gate, const Text& msg, LoggerType loggerType) {
        if (gate != nullptr && !gate()) return;
        write(log_detail::LogText(msg).view(), Channel(loggerType));
    }
    template <class... Rest>
    static void RouteChannel(Writer write, Gate gate, LoggerType loggerType, const Rest&... rest) {
        if constexpr (sizeof...(Rest) > 0) {
            if (gate != nullptr && !gate()) return;
            write(StringUtility::Combine(rest...), Channel(loggerType));
        }
    }
    template <class... Parts>
    static void UserDebug(LoggerType loggerType, const Parts&... parts) {
        if constexpr (sizeof...(Parts) > 0) {
            if (!IsUserDebugOn(loggerType)) return;
            WriteLog(StringUtility::Combine(parts...), Channel(loggerType));
        }
    }

    static constexpr int32_t Channel(LoggerType loggerType) { return static_cast<int32_t>(loggerType); }
    static bool IsDebugOn();
    static bool IsUserDebugOn(LoggerType loggerType);
    static void WriteLog(std::string_view msg, int32_t channel);
    static void WriteError(std::string_view msg, int32_t channel);
    static void WriteException(const std::exception& e, int32_t channel);
};

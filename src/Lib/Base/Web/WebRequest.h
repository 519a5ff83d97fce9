#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"

// Asynchronous HTTP operations on the engine's HTTP client for the downloaded game code. None of them
// raises for a network outcome: a GET always yields a Result and the POST swallows every failure. They
// start their work during the call and are resumed by the frame loop. Main thread only.
class WebRequest {
public:
    // The outcome of one try; a fresh one per try.
    class Result {
    public:
        bool isDone = false;
        bool isTimedOut = false;
        // Only for a status of exactly 200 that came before any time-out.
        bool success = false;
        int64_t code = 0;
        // The client's outcome state: "InProgress", "Success", "ConnectionError", "ProtocolError" or
        // "DataProcessingError"; empty until the try ends.
        std::string message;
        // The response body the client holds; absent until the try ends.
        std::optional<std::vector<uint8_t>> data;

        // The body as UTF-8 text (invalid sequences read as U+FFFD); empty without data.
        std::string GetText() const;
    };

    // The retry policy of Get(url, loopArgs).
    class LoopArgs {
    public:
        using AbortPredicate = std::function<bool(const Result&)>;

        LoopArgs(uint16_t count, uint16_t timeout, AbortPredicate abortUntil = {});

        // Retries after the first try; 0 retries until a success or an abort.
        uint16_t Count() const { return _count; }
        // The frame-time deadline of each try, in seconds.
        uint16_t Timeout() const { return _timeout; }
        // Asked after each failed try; true stops the retries. May be empty.
        const AbortPredicate& AbortUntil() const { return _abortUntil; }

    private:
        uint16_t _count;
        uint16_t _timeout;
        AbortPredicate _abortUntil;
    };

    WebRequest() = delete;

    // One GET whose deadline is timeout seconds of scaled frame time, polled at once and then at the end
    // of each frame. A URL that the client rejects fails the task with the client's error.
    static tasks::Task<Result> Get(std::string url, int timeout);
    // The GET repeated under loopArgs; gives the last try's Result.
    static tasks::Task<Result> Get(std::string url, LoopArgs loopArgs);
    // Posts json with "Content-Type" "application/json" and the client's 5-second time-out; ignores the
    // answer and every failure.
    static tasks::Task<void> OnlyPostCommit(std::string url, std::string json);

private:
    using Request = std::function<tasks::Task<Result>()>;

    static tasks::Task<Result> Loop(Request request, LoopArgs loopArgs);
};

-- wrk script: POSTs a 100-record range request at a random start of the archive, with the access key.
-- Environment: LUNVAR_REMOTE_KEY (the key), LUNVAR_BENCH_ARCHIVE (the archive number),
-- LUNVAR_BENCH_RECORDS (the archive's record count).
local key = os.getenv("LUNVAR_REMOTE_KEY") or ""
local archive = tonumber(os.getenv("LUNVAR_BENCH_ARCHIVE") or "1")
local records = tonumber(os.getenv("LUNVAR_BENCH_RECORDS") or "100000")

wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer " .. key

request = function()
    local start = math.random(0, records - 100)
    local body = string.format(
        '{"IsGetLog":true,"LogFileId":%d,"GetLogStartIndex":%d,"GetLogLength":100}', archive, start)
    return wrk.format(nil, "/", nil, body)
end

local bad = 0
response = function(status, headers, body)
    if status ~= 200 or #body < 1000 then bad = bad + 1 end
end

done = function(summary, latency, requests)
    io.write(string.format("requests/s: %.0f\n", summary.requests / (summary.duration / 1e6)))
    io.write(string.format("latency ms: mean %.2f, p50 %.2f, p90 %.2f, p99 %.2f, max %.2f\n",
        latency.mean / 1000, latency:percentile(50) / 1000, latency:percentile(90) / 1000,
        latency:percentile(99) / 1000, latency.max / 1000))
    io.write(string.format("non-200 or short answers: %d (socket errors: connect %d, read %d, write %d, timeout %d)\n",
        bad, summary.errors.connect, summary.errors.read, summary.errors.write, summary.errors.timeout))
end

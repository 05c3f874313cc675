#pragma once
// Plain-text log lines, no levels. The default sink writes to stderr; tests swap in a
// capture to assert on exact lines.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

void Log(std::string_view line);

// Replaces the sink and returns the previous one. An empty sink restores stderr.
LogSink SetLogSink(LogSink sink);

// Collects every line logged while it lives (and still forwards nothing to stderr). Lines may
// come from any thread; the accessors copy under the log's lock.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    // Number of lines containing the given text.
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear();

private:
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace engine

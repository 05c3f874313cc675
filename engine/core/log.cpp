#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Held while a sink runs, so a sink is never called after it was replaced (a capture that
// went away); recursive so a sink may log.
std::recursive_mutex& SinkMutex() {
    static std::recursive_mutex m;
    return m;
}

LogSink& CurrentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void Log(std::string_view line) {
    std::lock_guard lock(SinkMutex());
    if (const LogSink& sink = CurrentSink()) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink SetLogSink(LogSink sink) {
    std::lock_guard lock(SinkMutex());
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

LogCapture::LogCapture() {
    previous_ = SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    SetLogSink(std::move(previous_));
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(SinkMutex());
    return lines_;
}

void LogCapture::Clear() {
    std::lock_guard lock(SinkMutex());
    lines_.clear();
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(SinkMutex());
    int n = 0;
    for (const auto& line : lines_) {
        if (line.find(text) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace engine

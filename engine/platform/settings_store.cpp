/*
 * Answers gets from an in-memory map and sends sets both to that map and, when there is a
 * back-end, to a SaveWriter. The factories choose the kind, which decides what a set returns and
 * what counts as saved. Each set stamps its entry with a sequence number, and comparing that with
 * the writer's saved number tells whether the value has reached the back-end. The mutex guards the
 * map and the local counter; the writer has its own lock.
 */
#include "engine/platform/settings_store.h"

#include <limits>
#include <utility>

#include "engine/core/frame_profile.h"
#include "engine/core/log.h"
#include "engine/platform/log_text.h"
#include "engine/platform/sqlite_store_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Name(const fs::path& file) {
    return "settings store " + LogQuoted(file);
}

// What a key holds, for the line that says why a get used its default.
std::string Describe(const StoredValue& value) {
    switch (value.type) {
        case StoredValue::Type::kInt:
            return "the int " + std::to_string(value.number);
        case StoredValue::Type::kText:
            return "the text \"" + LogText(value.text) + "\"";
        case StoredValue::Type::kReal:
            return "a real number";
        case StoredValue::Type::kBlob:
            return "a blob";
    }
    return "a value";
}

}  // namespace

SettingsStore::SettingsStore(std::unique_ptr<StoreBackend> backend, StoredValues values,
                             fs::path file, Kind kind, WriterMode mode)
    : file_(std::move(file)), kind_(kind) {
    values_.reserve(values.size());
    // Loaded entries keep sequence number 0, which IsSaved takes to mean that nothing is waiting
    // to be written.
    for (auto& [key, value] : values)
        values_.emplace(key, Entry{std::move(value)});
    if (backend) writer_ = std::make_unique<SaveWriter>(std::move(backend), Name(file_), mode);
}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file, WriterMode mode) {
    SqliteStoreFile::Opened opened = SqliteStoreFile::Open(file);
    Kind kind = Kind::kFile;
    // Without a usable file there is no writer, but any values that were read are still served
    // from memory.
    if (!opened.file) kind = opened.readOnly ? Kind::kReadOnlyFile : Kind::kFallback;
    return std::unique_ptr<SettingsStore>(
        new SettingsStore(std::move(opened.file), std::move(opened.values), file, kind, mode));
}

// Copies under the lock, so the result is one consistent moment even while other threads set
// values.
StoredValues SettingsStore::Values() const {
    std::lock_guard lock(mutex_);
    StoredValues out;
    for (const auto& [key, entry] : values_)
        out.emplace(key, entry.value);
    return out;
}

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::unique_ptr<SettingsStore>(
        new SettingsStore(nullptr, {}, ":memory:", Kind::kMemory, WriterMode::kInline));
}

std::unique_ptr<SettingsStore> SettingsStore::OpenWith(std::unique_ptr<StoreBackend> backend,
                                                       StoredValues values, fs::path file,
                                                       WriterMode mode) {
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(backend), std::move(values),
                                                            std::move(file), Kind::kFile, mode));
}

void SettingsStore::LogKey(std::string_view key, std::string_view what) const {
    Log(Name(file_) + ", key \"" + LogText(key) + "\": " + std::string(what));
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        if (it == values_.end()) return def;
        const Entry& entry = it->second;
        const StoredValue& value = entry.value;
        // The stored number is wider than int. A key holding 3000000000 has the right type but
        // fails the range test, so the default is returned and the stored value stays as it is.
        if (value.type == StoredValue::Type::kInt &&
            value.number >= std::numeric_limits<int>::min() &&
            value.number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(value.number);
        }
        // The flag is set under the lock, so of several threads reading the same bad value one
        // logs it. The line itself is written after the lock is released.
        if (entry.reported) return def;
        entry.reported = true;
        problem = value.type == StoredValue::Type::kInt
                      ? "holds " + std::to_string(value.number) + ", beyond the int range"
                      : "holds " + Describe(value) + ", not an int";
    }
    LogKey(key, problem + "; using the default " + std::to_string(def));
    return def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    std::string problem;
    {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        if (it == values_.end()) return std::string(def);
        const Entry& entry = it->second;
        if (entry.value.type == StoredValue::Type::kText) return entry.value.text;
        if (entry.reported) return std::string(def);
        entry.reported = true;
        problem = "holds " + Describe(entry.value) + ", not text";
    }
    LogKey(key, problem + "; using the default \"" + LogText(def) + "\"");
    return std::string(def);
}

bool SettingsStore::SetInt(std::string_view key, int value) {
    StoredValue stored;
    stored.type = StoredValue::Type::kInt;
    stored.number = value;
    return Set(key, std::move(stored), value);
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    StoredValue stored;
    stored.type = StoredValue::Type::kText;
    stored.text = value;
    return Set(key, std::move(stored), std::string(value));
}

// Updates memory first and then reports by kind, so a set that returns false is still visible to
// later gets. True means accepted, not yet written.
bool SettingsStore::Set(std::string_view key, StoredValue value, StoreWriteValue write) {
    PhaseScope phase(FramePhase::Save);
    {
        std::lock_guard lock(mutex_);
        // Queueing and updating the map happen under one lock. Otherwise two threads setting the
        // same key could leave one value in memory and the other in the file. In inline mode the
        // commit runs in here too, so a back-end must not call back into this store.
        const uint64_t seq =
            writer_ ? writer_->Queue(std::string(key), std::move(write)) : ++lastSeq_;
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), Entry{}).first;
        // Replacing the whole entry also clears its reported flag, so a new value of the wrong
        // type is logged again.
        it->second = Entry{std::move(value), seq};
    }
    switch (kind_) {
        case Kind::kFile:
        case Kind::kMemory:
            return true;
        case Kind::kReadOnlyFile:
            LogKey(key, "not saved, the store file is read-only");
            return false;
        case Kind::kFallback:
            LogKey(key, "kept in memory only, the store file cannot be used");
            return false;
    }
    return false;
}

bool SettingsStore::IsSaved(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // A missing key and a value not set since opening both have nothing to save.
    if (it == values_.end() || it->second.seq == 0) return true;
    if (kind_ == Kind::kMemory) return true;
    // A key last set as number 7 is unsaved while the writer has reached 6, and saved from 7 on.
    // Without a writer the answer is false.
    return writer_ && it->second.seq <= writer_->SavedSeq();
}

uint64_t SettingsStore::LastSetSeq() const {
    std::lock_guard lock(mutex_);
    return writer_ ? writer_->QueuedSeq() : lastSeq_;
}

uint64_t SettingsStore::SavedSeq() const {
    if (writer_) return writer_->SavedSeq();
    std::lock_guard lock(mutex_);
    // Memory-only sets count as saved at once; read-only and fallback stores stay at 0, below the
    // number of any set.
    return kind_ == Kind::kMemory ? lastSeq_ : 0;
}

bool SettingsStore::Flush() {
    if (writer_) return writer_->Flush();
    return kind_ == Kind::kMemory;
}

bool SettingsStore::WaitSaved(uint64_t seq, std::chrono::milliseconds timeout) const {
    if (writer_) return writer_->WaitSaved(seq, timeout);
    // With no writer the answer cannot change by waiting, so the timeout is ignored.
    return SavedSeq() >= seq;
}

SaveWriter::Stats SettingsStore::WriterStats() const {
    return writer_ ? writer_->stats() : SaveWriter::Stats{};
}

}  // namespace engine

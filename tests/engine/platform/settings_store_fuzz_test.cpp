// Seeded fuzzing of what a store file can hold: values of every SQLite type and odd bytes,
// and store files with bytes flipped, overwritten or cut off. Opening and reading must never
// crash; a value of the wrong type reads as the default.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "tests/engine/platform/fuzz_child.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine::testing::FuzzInChild;

// The value test runs all of these; the damaged-file test runs a quarter, 500.
constexpr int kInputs = 2000;

// Memory-backed when the machine has it: the fuzz loop syncs thousands of times.
class FuzzDir {
public:
    FuzzDir() {
        std::error_code ec;
        const bool shm = fs::is_directory("/dev/shm", ec);
        std::string pattern = (shm ? "/dev/shm" : "/tmp") + std::string("/pf-store-fuzz-XXXXXX");
        // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~FuzzDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    FuzzDir(const FuzzDir&) = delete;
    FuzzDir& operator=(const FuzzDir&) = delete;
    fs::path File() const { return path_ / "settings.db"; }
    // Empties the directory but keeps it, so side files from one input cannot affect the next and
    // input i still depends on its own rng alone.
    void Clear() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(path_, ec))
            fs::remove_all(entry.path(), ec);
    }

private:
    fs::path path_;
};

std::string RandomBytes(std::mt19937_64& rng, std::size_t maxLen) {
    // The NUL is appended separately because building a string from a literal stops at the first
    // NUL.
    static const std::string kAlphabet = std::string("aZ09_'\";%\\\x01\x7f\xc3\xa9\xff ") + '\0';
    std::string out(rng() % (maxLen + 1), '\0');
    for (char& c : out)
        c = rng() % 4 == 0 ? static_cast<char>(rng()) : kAlphabet[rng() % kAlphabet.size()];
    return out;
}

// What a row of the file should read as.
struct Expected {
    std::optional<int> asInt;
    std::optional<std::string> asText;
};

int64_t RandomInt(std::mt19937_64& rng) {
    const int64_t edges[] = {
        0,         -1,       1, INT_MAX, INT_MIN, int64_t{INT_MAX} + 1, int64_t{INT_MIN} - 1,
        INT64_MAX, INT64_MIN};
    if (rng() % 2) return edges[rng() % std::size(edges)];
    // The random shift of 0 to 63 bits varies the magnitude: a shift of 40 leaves a signed 24-bit
    // number, where unshifted values would nearly all be far outside int.
    return static_cast<int64_t>(rng()) >> (rng() % 64);
}

// Puts one row with a random key and a value of a random SQLite type into the file; returns
// the key and what it should read as, or nothing if SQLite refused the row.
std::optional<std::pair<std::string, Expected>> InsertRandomRow(sqlite3_stmt* insert,
                                                                std::mt19937_64& rng) {
    std::string key = RandomBytes(rng, 24);
    const bool blobKey = rng() % 10 == 0;  // never readable: keys are text
    if (blobKey) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, and the explicit length keeps any NUL
        // bytes inside the key.
        sqlite3_bind_blob(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    Expected expected;
    std::string value;
    switch (rng() % 4) {
        case 0: {
            const int64_t n = RandomInt(rng);
            sqlite3_bind_int64(insert, 2, n);
            // INT_MAX + 1 leaves asInt empty, so the store must give the default for it and not a
            // truncated number.
            if (n >= INT_MIN && n <= INT_MAX) expected.asInt = static_cast<int>(n);
            break;
        }
        case 1: {
            const double reals[] = {0.0, -0.0, 3.5, 1e308, -1e-300, 1.0 / 0.0, 2147483648.0};
            sqlite3_bind_double(insert, 2, reals[rng() % std::size(reals)]);
            break;
        }
        case 2:
            value = RandomBytes(rng, 200);
            sqlite3_bind_text(insert, 2, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            expected.asText = value;
            break;
        default:
            value = RandomBytes(rng, 64);
            sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
            break;
    }
    const int rc = sqlite3_step(insert);
    // The reset readies the statement for the next row but keeps its bindings, which is why they
    // are cleared separately.
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
    if (rc != SQLITE_DONE || blobKey) return std::nullopt;
    return std::make_pair(std::move(key), std::move(expected));
}

std::string ReadStoreBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SettingsStoreFuzz, AnyValueInTheFileReadsAsItselfOrTheDefault) {
    FuzzDir dir;
    // Opening creates the schema, and the reset closes the store before its bytes are read as the
    // template.
    SettingsStore::Open(dir.File()).reset();
    const std::string empty = ReadStoreBytes(dir.File());  // a store of the right schema
    // The lambda runs in a forked child that leaves through _exit, so only the parent's FuzzDir
    // destructor removes the directory.
    FuzzInChild("store values", 1, kInputs, [&](std::mt19937_64& rng, int i) -> std::string {
        dir.Clear();
        const fs::path file = dir.File();
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before SQLite opens it.
        std::ofstream(file, std::ios::binary) << empty;
        std::map<std::string, Expected> model;
        {
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return "cannot open the file";
            // Skips the disk syncs on this connection only, to keep thousands of inputs quick.
            sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings VALUES(?1, ?2)", -1, &insert,
                               nullptr);
            const int rows = 1 + static_cast<int>(rng() % 8);
            for (int r = 0; r < rows; ++r) {
                // A repeated key overwrites its model entry just as INSERT OR REPLACE overwrites
                // the row; a refused row leaves the model alone.
                if (auto row = InsertRandomRow(insert, rng)) model[row->first] = row->second;
            }
            // sqlite3_close refuses to close a connection that still has an unfinalized statement.
            sqlite3_finalize(insert);
            sqlite3_close(db);
        }
        LogCapture log;
        auto store = SettingsStore::Open(file);
        if (!store->IsDurable()) return "a sound file did not open: " + log.Lines().front();
        for (const auto& [key, want] : model) {
            // Both getters run on every key, so a stored text must also read as -7 through GetInt,
            // and a stored 3.5 as -7 and "d".
            if (store->GetInt(key, -7) != want.asInt.value_or(-7)) return "int of a key";
            if (store->GetString(key, "d") != want.asText.value_or("d")) return "text of a key";
        }
        if (log.Lines().size() > model.size() + 1) return "more than a line per key";
        // The game's own set on any key (possibly one of the odd ones) round-trips.
        if (i % 8 != 0) return "";
        const std::string key = RandomBytes(rng, 24);
        const int value = static_cast<int>(rng());
        if (!store->SetInt(key, value) || !store->Flush()) return "a set was not saved";
        // The new store opens before the assignment destroys the old one, so the Flush above is
        // what guarantees the value is in the file.
        store = SettingsStore::Open(file);
        // The default differs from value in its lowest bit, so a missing key can never pass: for 6
        // the default is 7.
        if (store->GetInt(key, value ^ 1) != value) return "a saved set did not come back";
        return "";
    });
}

TEST(SettingsStoreFuzz, DamagedFilesNeverCrashTheStore) {
    FuzzDir dir;
    std::string original;
    {
        auto store = SettingsStore::Open(dir.File());
        for (int i = 0; i < 40; ++i) {
            store->SetInt("WEAPONUNLOCKSTATE_" + std::to_string(i), i);
            // Text lengths run from 0 to 273 bytes in steps of 7.
            store->SetString("text" + std::to_string(i),
                             std::string(static_cast<std::size_t>(i) * 7, 't'));
        }
        ASSERT_TRUE(store->Flush());
    }
    original = ReadStoreBytes(dir.File());
    ASSERT_GT(original.size(), 4096u);

    FuzzInChild("store files", 1, kInputs / 4, [&](std::mt19937_64& rng, int) -> std::string {
        dir.Clear();
        std::string bytes = original;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // A cut at offset 0 empties the string, and the loop must then stop because the modulo
        // below would divide by zero.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 4) {
                case 0:
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
                    break;
                case 1:
                    // The limit is drawn again for every byte, so the run grows less likely to
                    // continue as it gets longer and never exceeds 63 bytes.
                    for (std::size_t k = at; k < bytes.size() && k < at + rng() % 64; ++k)
                        bytes[k] = static_cast<char>(rng());
                    break;
                case 2:
                    bytes.resize(at);
                    break;
                default:
                    // Inserting shifts all later bytes, so everything after this point sits at the
                    // wrong offset.
                    bytes.insert(at, RandomBytes(rng, 32));
                    break;
            }
        }
        std::ofstream(dir.File(), std::ios::binary) << bytes;
        LogCapture log;
        auto store = SettingsStore::Open(dir.File());
        if (log.Lines().size() > 1) return "more than one line on opening";
        // The results are ignored because damage may have changed any value; a crash here reaches
        // the parent as a signal, with the input's number.
        for (int i = 0; i < 40; ++i) {
            store->GetInt("WEAPONUNLOCKSTATE_" + std::to_string(i), 0);
            store->GetString("text" + std::to_string(i), "");
        }
        // A refused set is accepted only from a store that is not durable, since one running from
        // memory reports false.
        if (!store->SetInt("GOLD", 77)) return store->IsDurable() ? "a durable set failed" : "";
        store->Flush();
        // Flush may fail on a damaged file, so its result is not checked, but the value must still
        // be readable from this store.
        if (store->GetInt("GOLD", 0) != 77) return "the game does not see its own set";
        return "";
    });
}

}  // namespace
}  // namespace engine

#pragma once
// Where a settings store's values live between runs. The store keeps every value in memory
// and hands the back-end batches of changed values to make durable; a back-end never serves
// reads. The SQLite file is the real one; tests and benchmarks wrap it or stand in for it.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A value as sets write it: an int or a string.
using StoreWriteValue = std::variant<int, std::string>;

struct StoreWrite {
    std::string key;
    StoreWriteValue value;
};

class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Makes every write of `batch` durable in one atomic commit: after a crash at any moment
    // either all of them or none are there. On failure nothing of the batch may remain
    // half-applied; `error` gets the reason. Called by one thread at a time.
    virtual bool Commit(const std::vector<StoreWrite>& batch, std::string* error) = 0;
};

}  // namespace engine

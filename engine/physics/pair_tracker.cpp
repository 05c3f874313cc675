/*
 * Turns touches recorded during one step into enter, stay or repeat by looking each key up in hash
 * indexes over this step's and the last step's pair lists. Call Record for the touches, then
 * ForEachEnded for pairs that stopped, then EndStep, which makes this step's list the one to
 * compare against.
 */
#include "engine/physics/pair_tracker.h"

#include <algorithm>

namespace engine {
namespace {
// Folds the high half of the key, slot a, into the low bits, since the callers' mask keeps only
// those.
size_t Hash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<size_t>(key);
}
}  // namespace

int PairTracker::Index::Find(uint64_t key) const {
    if (keys_.empty()) return -1;
    const size_t mask = keys_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        if (keys_[i] == key) return values_[i];
        if (keys_[i] == 0) return -1;
    }
}

void PairTracker::Index::Insert(uint64_t key, int value) {
    // Growing beyond half full guarantees an empty slot to end every probe: with 64 slots, the
    // 33rd key gives 66 > 64.
    if ((used_ + 1) * 2 > keys_.size()) Grow();
    const size_t mask = keys_.size() - 1;
    size_t i = Hash(key) & mask;
    while (keys_[i] != 0 && keys_[i] != key)
        i = (i + 1) & mask;
    if (keys_[i] == 0) ++used_;
    keys_[i] = key;
    values_[i] = value;
}

void PairTracker::Index::Grow() {
    std::vector<uint64_t> oldKeys = std::move(keys_);
    std::vector<int> oldValues = std::move(values_);
    const size_t size = std::max<size_t>(64, oldKeys.size() * 2);
    keys_.assign(size, 0);
    values_.assign(size, 0);
    used_ = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i) {
        if (oldKeys[i] != 0) Insert(oldKeys[i], oldValues[i]);
    }
}

void PairTracker::Index::Clear() {
    if (used_ == 0) return;
    std::fill(keys_.begin(), keys_.end(), 0);
    used_ = 0;
}

PairTracker::Touch PairTracker::Record(uint64_t key, Handle<Collider> a, Handle<Collider> b,
                                       bool trigger) {
    if (currentIndex_.Find(key) >= 0) return Touch::Repeat;
    Touch result = Touch::Enter;
    const int before = previousIndex_.Find(key);
    if (before >= 0) {
        // On a mismatch the old entry stays unseen, so ForEachEnded reports it while this call
        // returns Enter.
        const Pair& p = previous_[static_cast<size_t>(before)];
        // A slot freed and reused by another collider is a different pair.
        if (p.a == a && p.b == b && p.trigger == trigger) {
            previousSeen_[static_cast<size_t>(before)] = 1;
            result = Touch::Stay;
        }
    }
    currentIndex_.Insert(key, static_cast<int>(current_.size()));
    current_.push_back({key, a, b, trigger});
    return result;
}

void PairTracker::EndStep() {
    // Swapping rather than copying lets both lists and tables keep their storage.
    std::swap(previous_, current_);
    std::swap(previousIndex_, currentIndex_);
    current_.clear();
    currentIndex_.Clear();
    previousSeen_.assign(previous_.size(), 0);
}

void PairTracker::Clear() {
    previous_.clear();
    current_.clear();
    previousSeen_.clear();
    previousIndex_.Clear();
    currentIndex_.Clear();
}

}  // namespace engine

// Sequences: a timeline of nested tweens and callbacks. The sequence keeps the local time it
// last rendered and, on each move, walks the items the playhead crosses: forwards in start
// order, backwards in reverse order, so that where two items touch the same value the one
// nearest the playhead wins.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/tween_engine.h"
#include "engine/anim/tween_record.h"
#include "engine/core/log.h"

namespace engine {

bool TweenEngine::RenderSequence(uint32_t slot, const LoopPos& lp) {
    // Local time in the loop; a linear timeline takes the exact seconds so that items placed
    // at sums of the frame steps are reached on those frames.
    const auto localAt = [this](const TweenRecord& r, int64_t loop, double frac, double inLoop) {
        const bool back = r.loopType == LoopType::Yoyo && (loop & 1);
        const double length = r.duration;
        if (r.ease == Ease::Linear && !r.curveEase) return back ? length - inLoop : inLoop;
        return std::clamp(length * EaseOf(r, back ? 1.0 - frac : frac), 0.0, length);
    };
    if (lp.loop < R(slot).sequenceLoop) {
        // Moved back into an earlier loop (only when a parent rewinds us).
        if (!Rewind(slot)) return false;
        R(slot).sequenceFresh = true;
    }
    if (R(slot).sequenceFresh) {
        TweenRecord& r = R(slot);
        r.sequenceFresh = false;
        r.sequenceLoop = 0;
        r.sequencePos = 0;
        if (!ForwardPass(slot, 0, 0, true)) return false;
    }
    while (R(slot).sequenceLoop < lp.loop) {
        if (!PassTo(slot, localAt(R(slot), R(slot).sequenceLoop, 1.0, R(slot).duration)))
            return false;
        if (!Fire(slot, &TweenCold::onStepComplete)) return false;
        TweenRecord& r = R(slot);
        ++r.sequenceLoop;
        if (r.loopType != LoopType::Yoyo) {
            if (!Rewind(slot)) return false;
            R(slot).sequencePos = 0;
            if (!ForwardPass(slot, 0, 0, true)) return false;
        }
    }
    return PassTo(slot, localAt(R(slot), lp.loop, lp.frac, lp.inLoop));
}

bool TweenEngine::PassTo(uint32_t slot, double s1) {
    const double s0 = R(slot).sequencePos;
    R(slot).sequencePos = s1;
    if (s1 > s0) return ForwardPass(slot, s0, s1, false);
    if (s1 < s0) return BackwardPass(slot, s0, s1);
    return true;
}

// Renders what the playhead crosses on (s0, s1]; with includeStart, s0 itself too.
bool TweenEngine::ForwardPass(uint32_t slot, double s0, double s1, bool includeStart) {
    // Items stay put while the sequence plays: building stops at its first frame.
    const std::vector<SequenceItem>& items = R(slot).cold->items;
    for (size_t k = 0; k < items.size(); ++k) {
        const SequenceItem& item = items[k];
        if (item.start > s1) break;
        if (item.isCallback()) {
            if (silent_ > 0 || !(item.start > s0 || (includeStart && item.start >= s0))) continue;
            const TweenCallback fn = item.callback;
            ++depth_;
            (*fn)();
            --depth_;
            if (R(slot).killed) return false;
            continue;
        }
        // The same sum as the one that set the sequence's length, so the last item is
        // rendered exactly at its end.
        const double end = item.start + R(item.child).TotalDuration();
        if (end > s0 || (includeStart && end >= s0)) {
            if (!Goto(item.child, s1 >= end ? INFINITY : s1 - item.start)) return false;
        }
    }
    return true;
}

// Renders what the playhead crosses on [s1, s0), s1 < s0.
bool TweenEngine::BackwardPass(uint32_t slot, double s0, double s1) {
    const std::vector<SequenceItem>& items = R(slot).cold->items;
    for (size_t k = items.size(); k-- > 0;) {
        const SequenceItem& item = items[k];
        if (item.start >= s0) continue;
        if (item.isCallback()) {
            if (silent_ > 0 || item.start < s1) continue;
            const TweenCallback fn = item.callback;
            ++depth_;
            (*fn)();
            --depth_;
            if (R(slot).killed) return false;
            continue;
        }
        const double end = item.start + R(item.child).TotalDuration();
        if (end >= s1 && !Goto(item.child, s1 <= item.start ? 0.0 : s1 - item.start)) return false;
    }
    return true;
}

// Back to local time 0 without callbacks: the earliest item's start value wins.
bool TweenEngine::Rewind(uint32_t slot) {
    ++silent_;
    const std::vector<SequenceItem>& items = R(slot).cold->items;
    bool ok = true;
    for (size_t k = items.size(); ok && k-- > 0;) {
        const SequenceItem& item = items[k];
        if (!item.isCallback() && R(item.child).started) ok = Goto(item.child, 0);
    }
    --silent_;
    if (ok) R(slot).sequencePos = 0;
    return ok && !R(slot).killed;
}

bool TweenEngine::CanBuild(uint32_t seq) const {
    const TweenRecord& s = R(seq);
    if (s.started || s.elapsed > 0) {
        Log("Sequence can't change once it has started playing; ignored");
        return false;
    }
    if (s.parent) {
        Log("Sequence can't change once it is inside another sequence; ignored");
        return false;
    }
    return true;
}

void TweenEngine::AddToSequence(uint32_t seq, const TweenRef& ref, double at, const char* op) {
    if (!CanBuild(seq)) return;
    TweenRecord* c = Resolve(ref) == this ? Find(ref) : nullptr;
    const std::string what = std::string("Sequence ") + op + ": ";
    if (!c) {
        Log(what + "the tween is not active; ignored");
        return;
    }
    const uint32_t child = ref.slot;
    if (child == seq) {
        Log(what + "a sequence can't hold itself; ignored");
        return;
    }
    if (c->parent) {
        Log(what + "the tween is already in a sequence; ignored");
        return;
    }
    if (c->started || c->elapsed > 0) {
        Log(what + "the tween has already started; ignored");
        return;
    }
    if (c->speedBased) {
        Log(what + "a speed-based tween can't go in a sequence; its speed is used as seconds");
        c->speedBased = false;
    }
    if (c->infinite()) {
        Log(what + "a tween inside a sequence can't loop forever; playing it once");
        c->loops = 1;
    }
    if (!(at >= 0)) at = 0;
    c->parent = seq + 1;
    c->paused = false;
    const double childTotal = c->TotalDuration();
    TweenRecord& s = R(seq);
    auto& items = s.cold->items;
    const auto pos = std::upper_bound(items.begin(), items.end(), at,
                                      [](double t, const SequenceItem& i) { return t < i.start; });
    SequenceItem item;
    item.start = at;
    item.child = child;
    items.insert(pos, std::move(item));
    s.cold->lastTweenStart = at;
    s.duration = std::max(s.duration, at + childTotal);
}

void TweenEngine::AddCallback(uint32_t seq, double at, std::function<void()> fn) {
    if (!CanBuild(seq)) return;
    if (!fn) return;
    if (!(at >= 0)) at = 0;
    TweenRecord& s = R(seq);
    auto& items = s.cold->items;
    const auto pos = std::upper_bound(items.begin(), items.end(), at,
                                      [](double t, const SequenceItem& i) { return t < i.start; });
    SequenceItem item;
    item.start = at;
    item.callback = std::make_shared<const std::function<void()>>(std::move(fn));
    items.insert(pos, std::move(item));
    s.duration = std::max(s.duration, at);
}

}  // namespace engine

// Moving one tween or sequence along its own timeline: loops, delay, start-up and callbacks.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/tween_engine.h"
#include "engine/anim/tween_record.h"
#include "engine/core/log.h"

namespace engine {

// Tells whether everything the tween depends on still exists: owner, bound object, transform host,
// then target. An object that is being destroyed already counts as gone.
bool TweenEngine::IsAlive(const TweenRecord& r) const {
    if (r.hasOwner) {
        const Component* c = r.owner.Get();
        if (!c || c->isDestroying()) return false;
    }
    if (r.hasBound && r.cold->bound.expired()) return false;
    if (r.transform) {
        const SceneObject* o = r.host.Get();
        if (!o || o->isDestroying()) return false;
        // The target is the host that was just checked, so a second lookup is not needed.
        if (r.target.Id() == o->Id()) return true;
    }
    switch (r.targetKind) {
        case TargetKind::None:
            return true;
        case TargetKind::SceneObject: {
            const auto* o = static_cast<const SceneObject*>(r.target.Get());
            return o && !o->isDestroying();
        }
        case TargetKind::Component: {
            const auto* c = static_cast<const Component*>(r.target.Get());
            return c && !c->isDestroying();
        }
        case TargetKind::Object:
            return r.target.Get() != nullptr;
    }
    return true;
}

// Splits a position into loop index and place within the loop. With delay 1, duration 2 and 3
// loops, position 4.5 is 3.5 s of play: loop 1, 1.5 s in, fraction 0.75. Position 7 is the end and
// reports loop 2 at fraction 1, not the start of a fourth loop.
TweenEngine::LoopPos TweenEngine::LoopAt(const TweenRecord& r, double pos) {
    const int64_t loops = r.loops > 0 ? r.loops : 1;
    // Compared with the same sum that clamps positions, so the end is always exact.
    if (!r.infinite() && pos >= r.TotalDuration()) return {loops - 1, 1.0, r.duration, true};
    const double t = std::max(0.0, pos - r.delay);
    // Avoids dividing by zero for a tween of no length that is still before its end.
    if (r.duration <= 0) return {0, 0.0, 0.0, false};
    const double whole = std::floor(t / r.duration);
    // Rounding in the division can reach the loop count just before the end; this keeps the index
    // in range.
    if (!r.infinite() && whole >= double(loops)) return {loops - 1, 1.0, r.duration, true};
    const double inLoop = std::clamp(t - whole * r.duration, 0.0, r.duration);
    return {static_cast<int64_t>(whole), inLoop / r.duration, inLoop, false};
}

int64_t TweenEngine::DoneLoops(const TweenRecord& r, double pos, const LoopPos& lp) {
    if (pos < r.delay) return 0;
    // At the end lp.loop is the index of the last loop, one less than the number played, so the
    // full count is returned instead.
    return lp.finished ? (r.loops > 0 ? r.loops : 1) : lp.loop;
}

double TweenEngine::EaseOf(const TweenRecord& r, double f) const {
    // A custom curve takes precedence over the named ease, and its result is not clamped.
    if (r.curveEase && r.cold->curve) return r.cold->curve->Evaluate(static_cast<float>(f));
    if (r.ease == Ease::Linear) return std::clamp(f, 0.0, 1.0);
    return Evaluate(r.ease, static_cast<float>(f), r.easeParams);
}

// Runs one callback unless a rewind has silenced them. The result says whether the record is still
// alive, also when there was nothing to call, so callers must stop on false.
bool TweenEngine::Fire(uint32_t slot, TweenCallback TweenCold::*which) {
    // A copy of the shared pointer keeps the callback alive even if it replaces itself.
    const TweenCallback fn = records_[slot].cold->*which;
    if (silent_ == 0 && fn && *fn) {
        ++depth_;
        (*fn)();
        --depth_;
    }
    return !records_[slot].killed;
}

// Runs once, when play first gets past the delay. It captures the start value at that moment, not
// at creation, then settles duration and loop count before onStart.
bool TweenEngine::Startup(uint32_t slot) {
    {
        TweenRecord& r = records_[slot];
        // Set first, so a callback that moves this same tween does not start it again.
        r.started = true;
        if (r.isSequence()) {
            if (r.infinite() && r.duration <= 0) {
                Log("Sequence with no length can't loop forever; playing it once");
                r.loops = 1;
            }
            return Fire(slot, &TweenCold::onStart);
        }
    }
    if (!records_[slot].fromCaptured) {
        if (records_[slot].kind == TweenKind::Path) {
            TweenRecord& r = records_[slot];
            TweenPath& path = r.cold->path;
            const bool local = path.options.local;
            const Vec3 start = local ? r.transform->localPosition() : r.transform->position();
            // Works on a copy, so the stored waypoints stay as given while relative ones are
            // shifted: start 5 and waypoint 2 give 7.
            std::vector<Vec3> points = path.waypoints;
            if (r.relative) {
                for (Vec3& p : points)
                    p += start;
            }
            path.Build(start, points, path.options.type, path.options.resolution);
        } else {
            float start[4];
            if (!Read(slot, start)) return false;
            // Fetched after Read, since a getter is caller code that may create tweens and move
            // records_.
            TweenRecord& r = records_[slot];
            for (int k = 0; k < 4; ++k)
                r.start[k] = start[k];
            if (r.relative) {
                Combine(r, r.start.data(), r.given.data(), r.end.data());
            } else {
                r.end = r.given;
            }
        }
    }
    TweenRecord& r = records_[slot];
    // Until this point duration holds a speed: a distance of 10 at speed 4 becomes 2.5 s. It has
    // to wait for the start value, which the distance depends on.
    if (r.speedBased) {
        const double speed = r.duration;
        r.duration = speed > 0 ? Distance(r) / speed : 0.0;
        if (!(speed > 0))
            Log("Tween speed " + std::to_string(speed) + " is not positive; using 0 s");
    }
    // Checked after the speed conversion, which can itself produce a length of 0.
    if (r.infinite() && r.duration <= 0) {
        Log("Tween of length 0 can't loop forever; playing it once");
        r.loops = 1;
    }
    return Fire(slot, &TweenCold::onStart);
}

bool TweenEngine::RenderTween(uint32_t slot, const LoopPos& lp) {
    const TweenRecord& r = records_[slot];
    double f = lp.frac;
    // Odd loops run backwards: fraction 0.25 of loop 1 becomes 0.75. Mirroring before the ease
    // makes the way back retrace the same values.
    if (r.loopType == LoopType::Yoyo && (lp.loop & 1)) f = 1.0 - f;
    const float e = static_cast<float>(EaseOf(r, f));
    const int64_t loop = r.loopType == LoopType::Incremental ? lp.loop : 0;
    if (r.kind == TweenKind::Path) {
        ApplyPath(slot, e, loop);
        return true;
    }
    float v[4];
    Blend(r, e, loop, v);
    return Apply(slot, v);
}

// Moves the record to `pos`, renders it and fires its callbacks. False when the record (or
// the sequence holding it) died on the way; the caller must then stop touching it.
bool TweenEngine::Goto(uint32_t slot, double pos) {
    if (records_[slot].killed) return false;
    if (!IsAlive(records_[slot])) {
        // For a tween inside a sequence this takes down the whole sequence, not just the one
        // child.
        KillQuietRoot(slot);
        return false;
    }
    if (!(pos >= 0)) pos = 0;  // NaN too
    const bool wasStarted = records_[slot].started;
    if (!wasStarted) {
        if (pos < records_[slot].delay) {
            // Inside the delay only the clock moves; nothing is read, rendered or fired.
            records_[slot].elapsed = pos;
            return true;
        }
        if (!Startup(slot)) return false;
    }
    // Taken after Startup, which may have changed duration and loops, and whose callbacks may have
    // moved records_.
    TweenRecord& r = records_[slot];
    const double total = r.TotalDuration();
    pos = std::min(pos, total);
    const double prev = r.elapsed;
    // Staying in place does nothing, but a first call goes on, so a tween of no length still
    // renders once.
    if (wasStarted && pos == prev) return true;
    const int64_t prevDone = wasStarted ? r.loopsDone : 0;
    const LoopPos lp = LoopAt(r, pos);
    const int64_t nowDone = DoneLoops(r, pos, lp);
    // Position and loop count are stored before rendering and callbacks, so a callback that moves
    // this tween starts from the new state.
    r.elapsed = pos;
    r.loopsDone = nowDone;
    if (pos < prev) r.completed = false;
    // True only when the end is reached from before it, or on the very first move, so repeated
    // calls at the end don't complete it twice.
    const bool arrived = pos >= total && (prev < total || !wasStarted);

    if (r.isSequence()) {
        if (!RenderSequence(slot, lp)) return false;
    } else {
        if (!RenderTween(slot, lp)) return false;
        if (!Fire(slot, &TweenCold::onUpdate)) return false;
        if (pos > prev || !wasStarted) {
            // One call per loop finished in this move: a long step from loop 0 into loop 3 fires
            // three. Moving backwards fires none.
            for (int64_t k = prevDone; k < nowDone; ++k) {
                if (!Fire(slot, &TweenCold::onStepComplete)) return false;
            }
        }
    }
    if (arrived) {
        if (records_[slot].isSequence() && !Fire(slot, &TweenCold::onStepComplete)) return false;
        // Set before onComplete, so a callback that moves the tween back can clear it and keep
        // Update from killing the tween.
        records_[slot].completed = true;
        if (!Fire(slot, &TweenCold::onComplete)) return false;
    }
    return true;
}

}  // namespace engine

/*
 * Keeps a tree of transforms whose world matrix and world rotation are computed from local values
 * when asked for, then cached. Setters write local values and mark the subtree dirty; getters
 * climb to the parent, combine and clear the flag. World setters convert into the parent's space
 * and end in the local setters, so they share one route of invalidation. Re-parenting edits both
 * ends of the link and tells the owner, so that its active state can follow.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

void Transform::MarkDirty() {
    // A dirty transform always has dirty descendants (a child computes its parent first),
    // so the walk can stop here.
    if (worldDirty_ && rotationDirty_) return;
    // One clean flag is enough to go on: reading only position() cleans the matrices up the chain
    // and leaves the rotations dirty.
    worldDirty_ = true;
    rotationDirty_ = true;
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& r) {
    // Normalizing on every write keeps rounding errors from piling up over repeated Rotate calls.
    localRotation_ = r.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        const Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
        // With the parent on the left, a point passes through the local matrix first. The
        // recursion ends at the first ancestor whose matrix is still valid.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

Quat Transform::rotation() const {
    if (rotationDirty_) {
        worldRotation_ =
            parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    // Multiplies scales up the chain and leaves rotation out, so it can differ from the matrix
    // when a rotated child sits under an unevenly scaled parent. Nothing is cached.
    return parent_ ? Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return worldToLocalMatrix().MultiplyPoint(p);
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& r) {
    // World rotation is parent * local, so the parent's inverse goes on the left to solve for
    // local.
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * r : r);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& r) {
    SetPosition(p);
    SetRotation(r);
}

void Transform::Rotate(const Vec3& eulerDegrees, bool relativeToWorld) {
    const Quat delta = Quat::Euler(eulerDegrees);
    // A turn about world axes multiplies the world rotation from the left, one about local axes
    // the local rotation from the right.
    if (relativeToWorld)
        SetRotation(delta * rotation());
    else
        SetLocalRotation(localRotation_ * delta);
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
    const Vec3 dir = worldTarget - position();
    // A target closer than 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        // The walk starts at this transform, so it counts as its own child. SetParent relies on
        // that to refuse a transform as its own parent.
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    MarkDirty();  // the matrix as well as the rotation: both were taken through the old parent
}

bool Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return true;
    if (newParent && newParent->IsChildOf(this)) return false;
    // World values must be read before the link changes; afterwards they would be taken through
    // the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    worldDirty_ = false;  // force MarkDirty to walk the subtree
    MarkDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3::One();
        // Takes the parent's scale back out: world scale 6 under a parent of scale 2 becomes local
        // 3. A parent scale within 1e-9 of zero leaves the value undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)});
    }
    owner_.OnParentChanged();
    return true;
}

// Consumes one name per round and takes the first child that matches, without going back to try a
// later sibling of the same name. "arm/hand" steps to arm, then to its child hand; "arm/" ends at
// arm. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->owner_.name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed before clamping, so the index counts the list without this transform. In [A, B, C],
    // moving A to 2 gives [B, C, A].
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // The size is one past the last index; SetSiblingIndex clamps it after the removal.
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

}  // namespace engine

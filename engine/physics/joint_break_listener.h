#pragma once
// Implemented by components that want to hear when a joint on their object breaks. The call
// comes after the physics step; the joint is destroyed at the end of that frame.
namespace engine {

class JointBreakListener {
public:
    // `force` is the constraint force (newtons) measured in the step that broke the joint.
    virtual void OnJointBreak(float force) = 0;

protected:
    ~JointBreakListener() = default;
};

}  // namespace engine

#pragma once

namespace engine {

// Makes every physics component type creatable by name (templates).
void RegisterPhysicsComponents();

}  // namespace engine

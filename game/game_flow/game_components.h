#pragma once
// Registers every game component type by name, so templates can create them.
void RegisterGameComponents();

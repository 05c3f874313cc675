#pragma once
// Registers the interface component types by name, for templates.
namespace engine::ui {
void RegisterUiComponents();
}  // namespace engine::ui

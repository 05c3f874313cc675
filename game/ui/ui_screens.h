#pragma once
// Registers the screens' components (HUD, widgets, windows) for templates and by name.
void RegisterUiScreens();

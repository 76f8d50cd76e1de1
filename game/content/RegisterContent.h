#pragma once

namespace content {

// Registers with engine::Resources every generated prefab (drawn lazily, on first instantiate),
// the HUD sprites and the sound clips, under the names of ContentNames.h.
void RegisterContent();

}  // namespace content

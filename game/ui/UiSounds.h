#pragma once

namespace game {

// Effects the panels play by name through the audio manager.
inline constexpr const char* kClickSound = "click";
inline constexpr const char* kStartSound = "start";
inline constexpr const char* kLevelCompleteSound = "level-complete";

// Plays a named effect when there is an audio manager.
void PlayUiSound(const char* name);

}  // namespace game

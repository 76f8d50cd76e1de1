#pragma once
#include <filesystem>

namespace os {

// The game's data folder: TAPCLIMB_DATA_DIR when set, else $XDG_DATA_HOME/tapclimb, else
// ~/.local/share/tapclimb. SetDataFolder moves it for the rest of the process (the command line's
// --data-dir, and tests). The folder is created on first use.
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);

}  // namespace os

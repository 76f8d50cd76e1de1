#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace os {

// The game's data folder: TAPCLIMB_DATA_DIR when set, else $XDG_DATA_HOME/tapclimb, else
// ~/.local/share/tapclimb. SetDataFolder moves it for the rest of the process (the command line's
// --data-dir, and tests). The folder is created on first use. Without any of those (no HOME)
// there is none: DefaultDataFolder says why, and DataFolder throws std::runtime_error with that
// line, so a program checks DefaultDataFolder before it starts.
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);
// Changes whenever the data folder may have moved (SetDataFolder, or its first resolution), so a
// caller that keeps a path inside it can tell, without building the path again, that it still holds.
std::uint64_t DataFolderGeneration();
std::optional<std::filesystem::path> DefaultDataFolder(std::string& why);

// The game's shipped data (tuning tables, texts, settings): TAPCLIMB_ASSETS when set, else the
// nearest share/tapclimb in or above the executable's folder (bin/../share/tapclimb once
// installed, the build tree's link to the sources' assets before), else ./assets.
std::filesystem::path AssetsFolder();

// The application's Documents folder (inside the data folder, so it goes with the application);
// created on first use; empty when it cannot be made.
std::optional<std::filesystem::path> DocumentsFolder();

// Marks a file as one that backups skip, with the freedesktop attribute user.xdg.robots.backup.
// Answers false with the reason in `error` when the file is missing or the attribute cannot be
// set.
bool ExcludeFromBackup(const std::filesystem::path& path, std::string* error = nullptr);
bool IsExcludedFromBackup(const std::filesystem::path& path);

}  // namespace os

#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The preference store: integers, floats and texts by key, kept in memory and written to the
// data folder atomically: on Save, and on a writer thread of its own at most two seconds after a
// change or at once on SaveInBackground (the engine asks for that on background, the game at a
// round's end). A file that exists but cannot be read is never written over: the session runs on
// defaults in memory, with one warning. Thread-safe.
struct PlayerPrefs {
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the store; false (with a log line) when the file could not be written.
  static bool Save();
  // Writes what changed on the writer thread now, without waiting for it.
  static void SaveInBackground();

  // The file behind the store; loading happens on first use.
  static std::filesystem::path FilePath();
  // Forgets the memory copy so that the next use reads the file again (a restart, in tests).
  static void Reload();
  // Benchmarks measure the write alone: off skips the fsync calls.
  static void SetDurable(bool durable);
};

}  // namespace engine

#pragma once
#include <string>

namespace engine {

// Languages as the engine numbers them.
enum class SystemLanguage : int {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6,
  Czech = 7, Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13,
  French = 14, German = 15, Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19,
  Indonesian = 20, Italian = 21, Japanese = 22, Korean = 23, Latvian = 24, Lithuanian = 25,
  Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29, Russian = 30, SerboCroatian = 31,
  Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36, Turkish = 37,
  Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};

struct Application {
  // From the process locale (LC_ALL, LC_MESSAGES, LANG), unless overridden.
  static SystemLanguage systemLanguage();
  static void OverrideSystemLanguage(SystemLanguage lang);
  static SystemLanguage LanguageFromLocale(const std::string& locale);
  // The game's data folder (created on demand).
  static std::string persistentDataPath();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool isPlaying();
  static void Quit();
  // Hands a link to the system; on the desktop it is written to the log (the last one is kept).
  static void OpenURL(const std::string& url);
  static const std::string& lastOpenedURL();
};

// Size of the game's screen in pixels; set by the backend.
struct Screen {
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace engine

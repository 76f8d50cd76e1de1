/*
 * Process-wide queries about language, frame rate, links and screen size. The language comes from
 * an override or else from the locale variables, parsed by LanguageFromLocale; frame rate and
 * quitting are passed to the current engine. The rest is plain static state without locking.
 */
#include "platform/engine/Application.h"

#include "platform/engine/Debug.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/os/DataFolder.h"

namespace engine {
namespace {
// Empty until OverrideSystemLanguage is called; from then on the environment is no longer read.
std::optional<SystemLanguage> g_language;
int g_width = 720, g_height = 1280;
}  // namespace

// Normalises the name, splits it at the first underscore and matches the language code exactly.
// "zh-Hant-TW" becomes "zh_hant_tw", so lang is "zh", rest is "hant_tw" and the result is
// ChineseTraditional; "en_US.UTF-8" is cut to "en_us" and gives English.
SystemLanguage Application::LanguageFromLocale(const std::string& locale) {
  // "zh_CN.UTF-8", "zh-Hant-TW", "en_US", "C", ...
  std::string l;
  for (char c : locale) {
    if (c == '.' || c == '@') break;
    // The cast to unsigned char matters: tolower is undefined for negative values, which a plain
    // char may hold.
    l += static_cast<char>(std::tolower(static_cast<unsigned char>(c == '-' ? '_' : c)));
  }
  std::string lang = l.substr(0, l.find('_'));
  // Without an underscore lang is the whole string, and the size test keeps substr from starting
  // past the end.
  std::string rest = l.size() > lang.size() ? l.substr(lang.size() + 1) : "";
  if (lang == "zh") {
    if (rest.empty()) return SystemLanguage::Chinese;
    // The script may stand before a region, hence a search for "hant", while a region counts only
    // when it is all of the rest. "zh_sg" matches neither and falls to simplified.
    if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
      return SystemLanguage::ChineseTraditional;
    return SystemLanguage::ChineseSimplified;
  }
  static const std::pair<const char*, SystemLanguage> table[] = {
      {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
      {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
      {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
      {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
      {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
      {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"hu", SystemLanguage::Hungarian},
      {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
      {"ja", SystemLanguage::Japanese}, {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian},
      {"lt", SystemLanguage::Lithuanian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
      {"no", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese},
      {"ro", SystemLanguage::Romanian}, {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian},
      {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
      {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
      {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
      {"vi", SystemLanguage::Vietnamese},
  };
  for (auto& [code, value] : table)
    if (lang == code) return value;
  // The C and POSIX locales are what an unconfigured system says: take them as English.
  if (lang == "c" || lang == "posix" || lang.empty()) return SystemLanguage::English;
  return SystemLanguage::Unknown;
}

SystemLanguage Application::systemLanguage() {
  if (g_language) return *g_language;
  // The first variable that is set and not empty decides, even if its language is Unknown: with
  // LC_ALL=C and LANG=de_DE the answer is English.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return LanguageFromLocale(v);
  return SystemLanguage::English;
}

void Application::OverrideSystemLanguage(SystemLanguage lang) { g_language = lang; }

std::string Application::persistentDataPath() { return os::DataFolder().string(); }

int Application::targetFrameRate() { return Engine::Current().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
// Uses TryCurrent, so it may be asked with no engine running.
bool Application::isPlaying() { return Engine::TryCurrent() != nullptr; }
void Application::Quit() { Engine::Current().RequestQuit(); }

namespace {
std::string& LastUrl() {
  static std::string url;
  return url;
}
}  // namespace

void Application::OpenURL(const std::string& url) {
  LastUrl() = url;
  Debug::Log("open link: " + url);
}

const std::string& Application::lastOpenedURL() { return LastUrl(); }

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int w, int h) {
  g_width = w;
  g_height = h;
}

}  // namespace engine

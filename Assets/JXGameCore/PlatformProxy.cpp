/*
 * Passes static calls for device services on to the singleton's platform object and takes the
 * native side's answers back. The calls that reach the platform look the singleton up first and,
 * when there is none, do nothing or answer a neutral value. Answers arrive as comma-separated text
 * at the handler Awake registers; a dialog answer then goes to the callback ShowDialog stored. A
 * screenshot is shared in two steps, a capture and a delayed coroutine.
 */
#include "Assets/JXGameCore/PlatformProxy.h"

#include <charconv>
#include <vector>

#include "Assets/JXGameCore/IosPlatformProxyPlatform.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/ScreenCapture.h"

namespace jx {
namespace {

// The native side writes this word before the comma of a dialog's answer.
constexpr const char* kDialogWord = "dialog";
constexpr const char* kLanguageLogPrefix = "PlatformProxy current language: ";
// The current language of a device set to traditional Chinese carries this tag.
constexpr const char* kTraditionalChineseTag = "zh-Hant";
constexpr const char* kCallbackLogSeparator = " : ";

// The proxy of the running engine; none without an engine or after the quit message.
PlatformProxy* Proxy() { return engine::Engine::TryCurrent() ? PlatformProxy::Instance() : nullptr; }

int EngineLanguage() { return static_cast<int>(engine::Application::systemLanguage()); }

// Arguments by value: the coroutine outlives the call that starts it.
engine::IEnumerator ShareCaptureLater(std::string text, std::string url) {
  // The picture has this long to be in the data folder before its path is handed on. Share looks
  // the proxy up afresh after the wait, so a quit in between turns it into a no-op.
  co_yield engine::WaitForSeconds(PlatformProxy::kScreenshotShareDelaySeconds);
  PlatformProxy::Share(text, engine::Application::persistentDataPath() + "/" + PlatformProxy::kScreenshotFile, url);
}

}  // namespace

// Constructor and destructor are defined here because the header only declares
// PlatformProxyPlatform, and the unique_ptr needs the complete type to delete it.
PlatformProxy::PlatformProxy() = default;
PlatformProxy::~PlatformProxy() = default;

// Built from the run-time type name, so renaming the class or its namespace changes the name that
// answers are addressed to.
std::string PlatformProxy::CarrierName() { return kSingletonPrefix + FullTypeName(typeid(PlatformProxy)); }

void PlatformProxy::Awake() {
  // The handler keeps a bare this, so it must not be called once the object is gone.
  RegisterMessage(kCallbackMethod, [this](const std::string& message) { JXPlatformProxyCallback(message); });
}

// The one place here that names the concrete class; the other methods use only the interface.
PlatformProxyPlatform& PlatformProxy::Platform() {
  if (!platformMade_) {
    platformMade_ = true;
    platform_ = std::make_unique<IosPlatformProxyPlatform>();
  }
  return *platform_;
}

void PlatformProxy::ClearNotifications() {
  if (auto* p = Proxy()) p->Platform().ClearNotifications();
}

void PlatformProxy::ScheduleNotification(const std::string& text, const DateTime& fireDate, bool repeatDaily) {
  if (auto* p = Proxy()) p->Platform().ScheduleNotification(text, fireDate, repeatDaily);
}

void PlatformProxy::ScheduleDailyNotification(const std::string& text, int hour, bool repeatDaily) {
  if (hour < 0 || hour > 23) {
    engine::Debug::LogWarning("PlatformProxy: no hour " + std::to_string(hour) + " in a day; nothing scheduled");
    return;
  }
  // The date must be the local one: at 23:30 UTC in a zone two hours ahead, today is already the
  // next day.
  const DateTime today = DateTime::UtcNow().ToLocalTime();
  ScheduleNotification(text, DateTime::FromParts(today.Year(), today.Month(), today.Day(), hour, 0, 0,
                                                 DateTimeKind::Local),
                       repeatDaily);
}

void PlatformProxy::Share(const std::string& text, const std::string& imagePath, const std::string& url) {
  if (auto* p = Proxy()) p->Platform().Share(text, imagePath, url);
}

void PlatformProxy::OpenApp(const std::string& identifier, bool inApplication) {
  if (auto* p = Proxy()) p->Platform().OpenApp(identifier, inApplication);
}

void PlatformProxy::RegisterNotificationSettings() {
  if (auto* p = Proxy()) p->Platform().RegisterNotificationSettings();
}

void PlatformProxy::ShowDialog(std::function<void(int)> callback, const std::string& title,
                               const std::string& message, const std::string& cancel, const std::string& other1,
                               const std::string& other2) {
  auto* p = Proxy();
  if (!p) return;
  // Stored before the dialog is requested, so the callback is in place whenever the answer comes.
  // Without a proxy it is dropped and never called.
  p->dialogCallback_ = std::move(callback);
  p->Platform().ShowDialog(title, message, cancel, other1, other2);
}

void PlatformProxy::StartRecording() {
  if (auto* p = Proxy()) p->Platform().StartRecording();
}

void PlatformProxy::StopRecording() {
  if (auto* p = Proxy()) p->Platform().StopRecording();
}

void PlatformProxy::ShowRecording() {
  if (auto* p = Proxy()) p->Platform().ShowRecording();
}

bool PlatformProxy::IsRecordingAvailable() {
  auto* p = Proxy();
  return p && p->Platform().IsRecordingAvailable();
}

void PlatformProxy::ShareScreenshot(const std::string& text, const std::string& url) {
  auto* p = Proxy();
  if (!p) return;
  // The capture takes the bare file name while the coroutine puts the data path in front of it;
  // both must use the same constant.
  engine::ScreenCapture::CaptureScreenshot(kScreenshotFile);
  p->StartCoroutine(ShareCaptureLater(text, url));
}

int PlatformProxy::GetSystemLanguage() {
  auto* p = Proxy();
  if (!p) return EngineLanguage();
  const std::string language = p->Platform().GetCurrentLanguage();
  // Every label's refresh asks: the line is put together in a buffer kept for it.
  static thread_local std::string line;
  line.assign(kLanguageLogPrefix).append(language);
  engine::Debug::Log(line);
  // A search rather than a comparison, because tags may carry a region: "zh-Hant-TW" gives 41,
  // while "zh-Hans-CN" falls through to the engine's value.
  if (language.find(kTraditionalChineseTag) != std::string::npos)
    return static_cast<int>(engine::SystemLanguage::ChineseTraditional);
  return EngineLanguage();
}

void PlatformProxy::JXPlatformProxyCallback(const std::string& message) {
  std::vector<std::string> parts;
  // Splits at every comma and adds at least one piece, even for an empty message, so parts[0]
  // exists. "dialog,1" gives "dialog" and "1"; pieces after the second are ignored.
  for (std::size_t start = 0;;) {
    const std::size_t comma = message.find(',', start);
    parts.push_back(message.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  const std::string& name = parts[0];
  const std::string value = parts.size() > 1 ? parts[1] : "";
  // The callback is tested as well, since calling an empty std::function throws.
  if (name == kDialogWord && dialogCallback_) {
    int button = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), button);
    // The whole value must be a number: "1" is passed on, while "1x" stops early and an empty
    // value fails, and both are logged instead.
    if (ec == std::errc() && end == value.data() + value.size() && !value.empty())
      dialogCallback_(button);
    else
      engine::Debug::LogWarning("PlatformProxy: a dialog answer without a button number: '" + value + "'");
  }
  // Reached by every message, including words that nothing here handles.
  engine::Debug::Log(name + kCallbackLogSeparator + value);
}

}  // namespace jx

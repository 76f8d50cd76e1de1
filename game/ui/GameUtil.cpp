/*
 * Keeps no state of its own: it works out the start of the local day, tests the pointer against
 * the UI and words the tasks. FormatTaskText fills in the count first, then passes the text
 * through ApplyUnitWord once per unit word, each pass working on the result of the one before.
 * Without a LocalizedText instance the keys stand in for the texts.
 */
#include "game/ui/GameUtil.h"

#include "Assets/JXGameCore/LocalizedText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/ui/Graphic.h"

namespace game {

double GameUtil::DayStartSeconds(const jx::DateTime& localNow) {
  const int64_t sinceEpoch = localNow.Ticks() - jx::DateTime::kUnixEpochTicks;
  const double elapsed = static_cast<double>(sinceEpoch) / static_cast<double>(jx::DateTime::kTicksPerSecond);
  // Only whole seconds are taken off: at 01:02:03.5 that is 3723, which leaves midnight plus 0.5.
  return elapsed - (localNow.Hour() * 3600 + localNow.Minute() * 60 + localNow.Second());
}

double GameUtil::DayStartSeconds() { return DayStartSeconds(jx::DateTime::UtcNow().ToLocalTime()); }

namespace {
bool OverGraphic(engine::Vector2 p) {
  bool over = false;
  engine::Engine::Current().ForEachObject([&](const engine::GameObject& go) {
    // The walk goes on after a hit, so the remaining objects return here at once.
    if (over || !go.activeInHierarchy()) return;
    for (auto* g : go.GetComponents<engine::ui::Graphic>())
      if (!g->IsDestroyed() && g->isActiveAndEnabled() && g->raycastTarget && g->rect().Contains(p)) over = true;
  });
  return over;
}
}  // namespace

bool GameUtil::IsPointerOverUI() {
  // Once a touch is reported the mouse is not asked, even when all the touches have just ended and
  // the answer is false.
  if (engine::Input::touchCount() > 0) {
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
      const engine::Touch t = engine::Input::GetTouch(i);
      if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled && OverGraphic(t.position))
        return true;
    }
    return false;
  }
  return OverGraphic(engine::Input::mousePosition());
}

std::string GameUtil::FormatTaskText(int taskId, int count) {
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  const std::string key = kTaskKeyPrefix + std::to_string(taskId);
  std::string text = texts ? texts->Get(key, kCountPlaceholder, std::to_string(count)) : key;
  for (const char* word : kUnitWords) text = ApplyUnitWord(text, word, count);
  return text;
}

std::string GameUtil::ApplyUnitWord(const std::string& text, std::string_view word, int count) {
  const std::string token =
      std::string(jx::LocalizedText::kPlaceholderOpen) + std::string(word) + jx::LocalizedText::kPlaceholderClose;
  if (text.find(token) == std::string::npos) return text;
  // For "monster", a count of 3 reads "unit.monster.many" and a count of 1 reads
  // "unit.monster.one".
  const std::string key =
      std::string(kUnitKeyPrefix) + std::string(word) + (count > 1 ? kPluralSuffix : kSingularSuffix);
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  return jx::LocalizedText::Fill(text, word, texts ? texts->Get(key) : key);
}

}  // namespace game

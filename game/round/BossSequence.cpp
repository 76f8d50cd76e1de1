/*
 * Runs the fight with a special monster: the player repeats left/right patterns while a meter
 * climbs toward a hit on the player. Configure sets the meter and the number of patterns, Begin
 * starts the fight, and OnInput checks taps against Pattern. A finished pattern goes through
 * Complete and, after a short wait, NewPattern draws the next; UpdateMeter runs beside this each
 * frame. Active gates both taps and meter. Pattern storage circulates between Pattern, spare_ and
 * a static room that outlives the component.
 */
#include "game/round/BossSequence.h"

#include <cstdio>
#include <string>

#include "game/round/BossMeter.h"
#include "game/data/CharacterRoster.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/EnemySpawner.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/data/LocalStats.h"
#include "game/round/Monster.h"
#include "game/round/ObjectPool.h"
#include "game/round/Player.h"
#include "game/data/TaskProgress.h"
#include "game/data/TaskIds.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace game {

namespace {
// Walks depth first and takes only leaves: a node with children is searched but not collected
// itself, whatever its name.
void CollectParts(engine::Transform* t, std::vector<engine::Ref<engine::SpriteRenderer>>& out) {
  for (engine::Transform* c : t->children()) {
    if (c->childCount() > 0) {
      CollectParts(c, out);
    } else if (auto* r = c->GetComponent<engine::SpriteRenderer>(); r && c->gameObject()->name() == BossSequence::kPartName) {
      out.push_back(r);
    }
  }
}

// The room of the last sequence's patterns and parts, handed on to the next special monster's
// sequence: its start and first pattern then allocate nothing. Main thread only, as are
// components.
std::vector<bool>& HandedOnRoom() {
  static std::vector<bool> room;
  return room;
}
std::vector<engine::Ref<engine::SpriteRenderer>>& HandedOnParts() {
  static std::vector<engine::Ref<engine::SpriteRenderer>> room;
  return room;
}

// Gives 0 without a manager or spawner, which lands in the default cases of Configure and
// NewPattern.
int SpecialsPlaced() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->Enemies ? gm->Enemies->Specials : 0;
}
}  // namespace

void BossSequence::Start() {
  // Room for the longest pattern, taken before the first one is drawn.
  if (spare_.capacity() == 0) spare_ = std::move(HandedOnRoom());
  if (spare_.capacity() == 0) spare_.reserve(kLongestPattern);
  if (Parts.capacity() == 0) Parts = std::move(HandedOnParts());
  // Drops the refs but keeps the capacity; a repeated Start would otherwise list the parts twice.
  Parts.clear();
  if (Monster)
    for (engine::Transform* child : Monster->transform()->children()) CollectParts(child, Parts);
  Configure();
}

void BossSequence::Configure() {
  Active = false;
  Meter = 0;
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Config) {
    MeterMax = gm->Config->GetMeterMax();
    MeterRate = gm->Config->GetMeterRate();
  }
  char line[64];  // as std::to_string writes a float: "%f"
  std::snprintf(line, sizeof line, "special monster meter rate %f", static_cast<double>(MeterRate));
  engine::Debug::Log(line);
  const int s = SpecialsPlaced();
  // With s at 3, Repeats is 3, so Complete(1) must run three times before the monster is cleared.
  Repeats = s == 1 || s == 2 ? 2.0f : s == 3 || s == 4 ? 3.0f : 4.0f;
}

void BossSequence::Begin() {
  if (Active) return;
  Active = true;
  LocalStats* stats = LocalStats::Instance();
  if (stats && stats->GetSpecialTipPending()) return;  // the HUD's tip draws the first pattern
  NewPattern();
}

void BossSequence::NewPattern() {
  // After the last Complete the monster has 0 hits, so the coroutine that OnInput started finds
  // nothing to do here.
  if (!Monster || Monster->get_Hits() < 1) return;
  Progress = 0;
  int length;
  switch (SpecialsPlaced()) {
    case 1: length = engine::Random::Range(4, 6); break;
    case 2: length = engine::Random::Range(5, 7); break;
    case 3: length = engine::Random::Range(4, 7); break;
    default: length = engine::Random::Range(5, 8); break;
  }
  // Moves the current pattern's storage into spare_ first, so that the new pattern can reuse it.
  DropPattern();
  std::vector<bool> p = std::move(spare_.capacity() > 0 ? spare_ : HandedOnRoom());  // the last pattern's room
  p.clear();
  // True asks for a right tap, false for a left one (see OnInput).
  for (int i = 0; i < length; ++i) p.push_back(engine::Random::Range(0, 100) > 49);
  Pattern = std::move(p);
  if (GameHud* hud = GameHud::Instance()) hud->ShowSequenceMarkers(*Pattern);
}

BossSequence::~BossSequence() {
  std::vector<bool>& room = HandedOnRoom();
  // Hands on the larger buffer, and only if it beats the one already held.
  std::vector<bool>& mine = Pattern && Pattern->capacity() > spare_.capacity() ? *Pattern : spare_;
  if (mine.capacity() > room.capacity()) room = std::move(mine);
  if (Parts.capacity() > HandedOnParts().capacity()) {
    // Cleared first, so that the static list holds no refs to this monster's renderers.
    Parts.clear();
    HandedOnParts() = std::move(Parts);
  }
}

void BossSequence::DropPattern() {
  if (Pattern) spare_ = std::move(*Pattern);
  Pattern.reset();
}

void BossSequence::OnInput(int direction) {
  if (!Active || !Pattern || Pattern->empty()) return;
  // Progress is below the size here: the tap that completes a pattern also drops it, and
  // NewPattern starts again at 0.
  const bool element = (*Pattern)[static_cast<size_t>(Progress)];
  // Right, left, right is stored as true, false, true. Taps right and left bring Progress to 2;
  // another left drops it to 0, and that wrong tap does not count as a first step. A direction
  // other than Left or Right never matches.
  const bool match = (direction == Direction::Left && !element) || (direction == Direction::Right && element);
  Progress = match ? Progress + 1 : 0;
  GameHud* hud = GameHud::Instance();
  if (Progress == static_cast<int>(Pattern->size())) {
    Meter = 0;
    if (hud) hud->ClearSequenceMarkers();
    DropPattern();
    // Until it wakes there is no Pattern and taps are ignored, while the meter may already climb
    // again from 0.
    StartCoroutine(NextPatternLater());
    Player* player = CharacterRoster::Instance() ? CharacterRoster::Instance()->Player.get() : nullptr;
    if (player && player->HeavyEffectRight && Monster && Monster->Row) {
      if (engine::GameObject* fx = ObjectPool::Effect(*player->HeavyEffectRight, Monster->Row->Position, engine::Quaternion{}, 3.0f))
        fx->transform()->SetLocalScale({1, 1, 1});
    }
    // Comes after the effect, which needs the monster's row: the last Complete calls OnCleared.
    Complete(1);
  } else if (hud) {
    if (Progress > 0) hud->MarkSequenceProgress(Progress);
    else hud->ResetSequenceMarkers();
  }
}

engine::IEnumerator BossSequence::NextPatternLater() {
  co_yield engine::WaitForSeconds(0.25f);
  NewPattern();
}

void BossSequence::Complete(int n) {
  Waiting = false;
  Repeats -= static_cast<float>(n);
  if (Repeats <= 0) {
    Active = false;
    if (Monster) {
      Monster->Hits = 0;
      Monster->OnCleared();
    }
    if (GameHud* hud = GameHud::Instance(); hud && hud->Meter) hud->Meter->Hide();
    if (LocalStats* stats = LocalStats::Instance()) stats->SetSpecialTipPending(false);
  }
  if (TaskProgress* tasks = TaskProgress::Instance()) {
    tasks->Add(TaskId::PatternCompleted, 1);
    tasks->Add(TaskId::PatternsInTotal, 1);
  }
}

void BossSequence::UpdateMeter() {
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->State != Playing || !Active || Waiting) return;
  // With the default rate 0.03 and maximum 100 it fills in about 3,334 frames, some 56 seconds.
  Meter += MeterRate;  // per frame: the game runs at a fixed 60 frames per second
  GameHud* hud = GameHud::Instance();
  if (hud && hud->Meter) hud->Meter->SetValue(Meter / MeterMax);
  if (Meter >= MeterMax) {
    if (Player* p = CharacterRoster::Instance() ? CharacterRoster::Instance()->Player.get() : nullptr) p->Hit(10000, true);
    if (Monster && Monster->get_Anim()) Monster->get_Anim()->SetTrigger(Player::kAttackTrigger);
    // Without this the meter would still be full on the next frame and the player would be hit
    // again.
    Active = false;
  }
}

void BossSequence::Flash() {
  for (auto& p : Parts)
    if (p) p->color = {1, 0.7f, 0.7f, 1};
  StartCoroutine(Unflash());
}

engine::IEnumerator BossSequence::Unflash() {
  co_yield engine::WaitForSeconds(0.5f);
  for (auto& p : Parts)
    if (p) p->color = engine::Color::white();
}

}  // namespace game

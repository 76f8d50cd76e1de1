#pragma once
#include "game/round/RowPiece.h"
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace content {
class LookAnimation;
}

namespace game {

class ThemeResources;

// A monster on a row: tap the side its type shows.
class Monster : public RowPiece {
 public:
  // Name of the child of the look that marks a monster with two hits left.
  static constexpr const char* kTwoHitMarker = "TwoHitMarker";

  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::Transform> Visual;
  int Facing = 1;
  int Type = NoType;

 private:
  // Beside the type: a placement reads both, and the look it names, first.
  int shown_ = -1;  // the look last shown, the only one that may be on, and the one Anim is from; -1 for none

 public:
  // The look of each type, built at its first need for the loaded theme and then shown and
  // hidden, so that a monster taken from the pool creates nothing. A monster that once was a
  // special keeps only the special's look, and is used again only as a special.
  struct Look {
    engine::Ref<engine::Transform> root;
    const engine::Prefab* prefab = nullptr;  // built from
    int generation = -1;                     // ThemeResources::Generation it was built for
    // The root's own active flag as the monster last set it (only it does); beside what the
    // pool's choice reads with it (HasBothLooks).
    bool on = false;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> marker;  // the two-hit marker, if it has one
    bool markerShown = true;                 // the marker as built
    // The marker is a child of the animator's own object, the one OnHitsChanged switches; its
    // active flag is then kept in markerOn as the monster last set it (only it does).
    bool markerAtAnim = false;
    bool markerOn = true;
    std::vector<engine::Ref<engine::SpriteRenderer>> renderers;
    int offset = 0;    // sorting offset its renderers carry
    int ids = 0;       // instance ids its build took
    int lookIdAt = 0;  // its look animation's place among them
    engine::Ref<content::LookAnimation> animation;  // found when built: a pooled monster is cold
  };
  Look Looks[3];  // Right, Left, Special

  int get_Type() const { return Type; }
  void SetType(int type);
  // SetType, then SetHits: a kept look's two-hit marker is switched once, to what it shows with
  // those hits. `theme`, where not null, is ThemeResources::Instance() looked up by the caller.
  // A `facing` other than 0 ends as SetFacing(facing) after them would.
  void SetTypeAndHits(int type, int hits, ThemeResources* const* theme = nullptr, int facing = 0);
  // Both ordinary looks are built from these prefabs for that theme generation.
  bool HasBothLooks(const engine::Prefab* right, const engine::Prefab* left, int generation) const {
    return Looks[0].prefab == right && Looks[1].prefab == left && Looks[0].generation == generation &&
           Looks[1].generation == generation && right && left && Looks[0].root && Looks[1].root;
  }
  // The look of `type` (Right or Left) is the one shown.
  bool Shows(int type) const { return Looks[type == Right ? 0 : 1].on; }
  int get_Facing() const { return Facing; }
  void SetFacing(int facing);
  engine::Animator* get_Anim() const { return Anim; }
  static void SetSortingOffset(engine::Transform* t, int offset);
  // Fetches ahead, a stage at a time across all of them, what placing these monsters reads and
  // writes (see Tile::Prefetch); changes nothing.
  static void Prefetch(const std::vector<Monster*>& monsters);
  void PlayConvertEffect();
  // A monster not yet placed builds, aside and hidden, the looks of both ordinary types for the
  // loaded theme: its first placements, and a reward turning it, then show a kept look, taking
  // the ids a fresh build takes.
  void PrebuildLooks();

  void OnCleared() override;
  bool Accepts(int direction) override;
  void OnTimerStarted(float interval) override;
  void Attack() override;
  void OnHitsChanged() override;
  void OnHit(int direction) override;

 private:
  // `hitsAhead`: the hits SetTypeAndHits sets next, 0 from SetType. True where the look shown has
  // its two-hit marker switched for those hits already (see ShowLook).
  bool SetType(int type, ThemeResources* const* theme, int hitsAhead);
  void HideLooks(int except);
  static void ShowMarker(Look& look, bool on);
  engine::GameObject* BuildLook(const engine::Prefab& prefab);
  bool ShowLook(Look& look, const engine::Prefab& prefab, int generation, int hitsAhead);
  void Build(Look& look, const engine::Prefab& prefab, int generation, int offset);
};

}  // namespace game

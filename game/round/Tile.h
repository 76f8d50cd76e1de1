#pragma once
#include <vector>

#include "game/round/RowData.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace content {
class LookAnimation;
}

namespace game {

class ThemeResources;

// One floor tile of the path: its neighbours' positions, its look and its fall.
class Tile : public engine::MonoBehaviour {
 public:
  // Fall triggers on the look's animator; themes 2 and 7 fall their own way.
  static constexpr const char* kFallTrigger = "Fall";
  static constexpr const char* kFallTriggerAlt = "FallAway";

  engine::Ref<engine::Transform> VisualRoot;
  engine::Ref<engine::Transform> AnchorNE, AnchorSE, AnchorSW, AnchorNW;
  engine::Ref<engine::Transform> PieceAnchor;
  engine::Ref<engine::Transform> BlockAnchor;
  engine::Ref<RowData> Row;
  engine::Ref<engine::Transform> Visual;  // the look shown: one of Looks
  // The looks of both parities, each built once for the loaded theme and then swapped in and out,
  // so that a tile taken from the pool creates nothing.
  engine::Ref<engine::Transform> Looks[2];
  int LooksGeneration = -1;  // ThemeResources::Generation they were built for

  void SetParity(int parity);
  // The same with the loaded theme's resources given (a caller placing many tiles looks them up
  // once).
  void SetParity(int parity, ThemeResources* theme);
  // Both looks of the loaded theme built and none shown, as the pool keeps a tile for either parity.
  void BuildBothLooks() {
    SetParity(0);
    SetParity(1);
    SetParity(-1);
  }
  // For a tile built ahead with both looks in place of a fresh build that builds only the other
  // one (ObjectPool::StandInTile): the look of `parity` takes the `ids` its build would have taken
  // when it is first shown, and until then counts as not built.
  void OweLookIds(int parity, int ids) {
    if (parity >= 0 && parity <= 1) parts_[parity].owedIds = ids;
  }
  // The parity whose look is shown; -1 with none.
  int ShownParity() const { return Visual ? shownParity_ : -1; }
  bool HasBothLooks(int generation) const {
    return LooksGeneration == generation && Looks[0] && Looks[1] && !parts_[0].owedIds && !parts_[1].owedIds;
  }
  void SetSortingOrder(int order);
  void PlayFall();
  // As the pool parks the tile: a shown look that has stopped moving is put back as built now,
  // while the tile is being handled anyway, so that taking the tile out later, cold, has only
  // to see that it was. One still playing goes on while parked and is put back when taken out.
  void Parked();
  // Fetches ahead, a stage at a time across all of them, what placing these tiles on a row reads
  // and writes: their anchors, row, looks and the looks' parts. Tiles taken from the pool have
  // often not been touched for many frames; changes nothing.
  static void Prefetch(const std::vector<Tile*>& tiles);

 private:
  // What placing a tile on a row touches of each look, gathered when the look is built and kept
  // in the tile itself: a pooled tile is cold, and every lookup through the look's objects is
  // another wait on memory.
  struct LookParts {
    engine::Ref<content::LookAnimation> animation;
    engine::Ref<engine::SpriteRenderer> renderer;  // its first child renderer (a tile look has one)
    std::vector<engine::Ref<engine::SpriteRenderer>> more;  // any further ones, in child order
    // The look's own active flag as this tile last set it: only the tile switches its looks.
    bool on = false;
    int owedIds = 0;  // see OweLookIds
  };
  LookParts parts_[2];
  int shownParity_ = 0;
};

}  // namespace game

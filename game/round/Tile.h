#pragma once
#include <cstdint>
#include <vector>

#include "game/content/LookAnimation.h"
#include "game/data/ThemeResources.h"
#include "game/round/RowData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"

namespace game {

// One floor tile of the path: its neighbours' positions, its look and its fall.
class Tile final : public engine::MonoBehaviour {
 public:
  // Fall triggers on the look's animator; themes 2 and 7 fall their own way.
  static constexpr const char* kFallTrigger = "Fall";
  static constexpr const char* kFallTriggerAlt = "FallAway";

  // A tile is kept at the start of a line of memory (see operator new), and its fields are laid
  // out by those lines: a pooled tile is cold, and each further line of it is another wait on
  // memory. Placing a tile that shows the look it is taken for reads two lines beside the base's
  // first: the base's second, which the fields placing reads fill after the base's own, and that
  // look's.
  engine::Ref<engine::Transform> VisualRoot;
  engine::Ref<engine::Transform> Visual;  // the look shown: one of Looks
  engine::Ref<RowData> Row;
  int LooksGeneration = -1;  // ThemeResources::Generation they were built for

 private:
  signed char shownParity_ = 0;
  // Each look's own active flag as this tile last set it: only the tile switches its looks. Here,
  // not with the look: placing the tile reads both.
  bool on_[2] = {};
  // VisualRoot's scale is 1: seen or set so by SetParity. Only the tile sets that scale (the root
  // is its own, made with it), so that placing the tile does not read the root again.
  bool rootUnscaled_ : 1 = false;

 public:
  // One look with what placing the tile touches of it, kept together in a line of their own.
  // Reads as a handle to the look's root.
  class alignas(64) Look {
   public:
    engine::Transform* get() const { return root_.get(); }
    operator engine::Transform*() const { return get(); }
    engine::Transform* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

   private:
    friend class Tile;
    engine::Ref<engine::Transform> root_;
    engine::Ref<engine::SpriteRenderer> renderer_;  // the first child renderer (a tile look has one)
    engine::Ref<content::LookAnimation> animation_;
    int owedIds_ = 0;  // see OweLookIds
    bool hasMore_ = false;  // the tile's more_ holds any of its renderers
  };
  static_assert(sizeof(Look) == 64, "a look fills one line");

  // The looks of both parities, each built once for the loaded theme and then swapped in and out,
  // so that a tile taken from the pool creates nothing. On a line each.
  Look Looks[2];

 private:
  // Where each of the four anchors sits on the tile, as read the first time it was asked for, and
  // the slot and generation of the anchor then read (see engine::detail::Slots) in one word, 0
  // until read: whether that anchor lives is told from here, without its handle. Kept where the
  // place has a z of +0 and the slot's number fits beside the generation (else read each time),
  // so that all four share a line with PieceAnchor, before the anchors' handles, which a corner
  // read before then leaves unread: the piece of a row stands on the centre tile, which has
  // placed the row's sides from its corners.
  struct Place {
    float x = 0, y = 0;
    std::uint32_t anchor = 0;  // the slot's number above 8 bits, the generation below
  };
  alignas(64) Place corners_[4];

 public:
  engine::Ref<engine::Transform> PieceAnchor;
  engine::Ref<engine::Transform> AnchorNE, AnchorSE, AnchorSW, AnchorNW;
  engine::Ref<engine::Transform> BlockAnchor;

  // At the start of a line, as the layout above counts on.
  static void* operator new(std::size_t bytes) { return detail::NewOnLine(bytes); }
  static void operator delete(void* p) noexcept { detail::DeleteOnLine(p); }

  enum Corner { NE = 0, SE = 1, SW = 2, NW = 3 };
  // The world position of that anchor (the origin where it is gone). An anchor is a fixed child
  // of the tile: where it sits on the tile is read once, and after that only the tile's own
  // transform and its parents are, not the anchor's (a cold tile's anchors are further lines).
  // Inline where that place was read before and the anchor read then lives; the rest out of line.
  engine::Vector3 CornerPosition(Corner corner) {
    const Place& place = corners_[corner];
    if (const std::uint32_t anchor = place.anchor; anchor != 0) [[likely]]
      if (engine::detail::Slots::Holds(anchor >> 8, anchor & 0xffu))
        return transform()->TransformPoint({place.x, place.y, 0.0f});
    return CornerPositionAnyway(corner);
  }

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
    if (parity >= 0 && parity <= 1) Looks[parity].owedIds_ = ids;
  }
  // The parity whose look is shown; -1 with none.
  int ShownParity() const { return Visual ? shownParity_ : -1; }
  bool HasBothLooks(int generation) const {
    return LooksGeneration == generation && Looks[0] && Looks[1] && !Looks[0].owedIds_ && !Looks[1].owedIds_;
  }
  // Inline: each tile placed sets one, most often on its look's one renderer.
  void SetSortingOrder(int order) {
    if (!Visual) return;
    const Look& look = Looks[shownParity_];
    if (engine::SpriteRenderer* r = look.renderer_) r->sortingOrder = order;
    if (look.hasMore_) [[unlikely]] SetMoreOrders(order);
  }
  void PlayFall();
  // As the pool parks the tile: a shown look that has stopped moving is put back as built now,
  // while the tile is being handled anyway, so that taking the tile out later, cold, has only
  // to see that it was. One still playing goes on while parked and is put back when taken out.
  void Parked();
  // Fetches ahead, a stage at a time across all of them, what placing these tiles on a row reads
  // and writes: their row, looks and the looks' parts, and with `own` first the tiles' own fields
  // that placing reads. Not the anchors: a tile placed on the path has read them before (see
  // CornerPosition), and one placed beside it never does. Tiles taken from the pool have often
  // not been touched for many frames; changes nothing.
  static void Prefetch(const std::vector<Tile*>& tiles, bool own);

 private:
  const engine::Ref<engine::Transform>& Anchor(Corner corner) const {
    switch (corner) {
      case NE: return AnchorNE;
      case SE: return AnchorSE;
      case SW: return AnchorSW;
      default: return AnchorNW;
    }
  }
  // The order of the shown look's further renderers.
  void SetMoreOrders(int order);
  // CornerPosition in every case.
  engine::Vector3 CornerPositionAnyway(Corner corner);
  // SetParity in every case.
  void SetParityAnyway(int parity, ThemeResources* theme);
  // Any further renderers of each look, in child order: rare, and kept out of the way.
  std::vector<engine::Ref<engine::SpriteRenderer>> more_[2];
};

// Inline: most tiles placed take this path.
inline void Tile::SetParity(int parity, ThemeResources* theme) {
  // Most often the tile shows that look already (the pool hands out such tiles first), the look
  // at rest and alone: only its place on the root is set again, and the rest stays as it is.
  if (theme && (parity == 0 || parity == 1) && on_[parity] && !on_[1 - parity] && theme->Generation == LooksGeneration) {
    const Look& look = Looks[parity];
    engine::Transform* const visualRoot = VisualRoot.get();
    engine::Transform* const root = look.get();
    const content::LookAnimation* const anim = look.animation_;
    if (visualRoot && root && !look.owedIds_ && rootUnscaled_ && (!anim || anim->Restored()) &&
        static_cast<size_t>(parity) < theme->TileLooks.size() && theme->TileLooks[static_cast<size_t>(parity)]) {
      root->SetLocalPosition({0, 0, 0});
      Visual = look.root_;
      shownParity_ = static_cast<signed char>(parity);
      return;
    }
  }
  SetParityAnyway(parity, theme);
}

}  // namespace game

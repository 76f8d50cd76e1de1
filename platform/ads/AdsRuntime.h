#pragma once
// What the two advertising stand-ins share: events delivered on the main thread (from the frame
// loop, after a delay of game time), and the full-window card they show instead of an ad.
//
//   ads::AdsRuntime::Get().After(0.5f, [] { ... });    // runs in a later frame's update
//   ads::AdsRuntime::Get().ShowCard(4.0f, 2.0f, [](bool finished) { ... });
//
// The card shows the game's name and a countdown; from `skippableAfter` on it has a close button.
// Its callback runs once: finished when the countdown ran out, not finished when closed early.
// Offline there is nothing to fetch; the setting "ads.fail_to_load" (true) makes every load
// fail, for tests and for players who want no cards.
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Text.h"

namespace ads {

class AdsRuntime : public engine::MonoBehaviour {
 public:
  static constexpr const char* kCloseButton = "AdClose";
  // Seconds a load takes.
  static constexpr float kLoadSeconds = 0.5f;

  // The runtime of the current engine, made on first use on an object that survives loads.
  static AdsRuntime& Get();
  static bool LoadsFail();

  void After(float seconds, std::function<void()> action);
  void ShowCard(float seconds, float skippableAfter, std::function<void(bool finished)> done);
  bool cardShown() const { return card_ && card_->activeSelf(); }
  // The card's close button, or null while it has none.
  engine::GameObject* closeButton() const;

  void Update() override;

 private:
  struct Pending {
    float at;
    std::function<void()> action;
  };
  void BuildCard();
  void EndCard(bool finished);
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // room for the actions due in a frame, kept from one to the next
  engine::Ref<engine::GameObject> card_;
  engine::Ref<engine::GameObject> close_;
  engine::Ref<engine::ui::Text> countdown_;
  float cardEnd_ = 0, cardSkippable_ = 0;
  std::function<void(bool)> cardDone_;
};

}  // namespace ads

/*
 * Runs delayed actions and shows a full-window card in place of an ad, both driven by Update.
 * After queues an action with its due time, and Update runs it once that time has come. ShowCard
 * stores the card's times and callback; Update then counts down, and EndCard hides the card and
 * reports how it ended, be it by the clock, the close button or a newer card.
 */
#include "platform/ads/AdsRuntime.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/os/Settings.h"

namespace ads {

namespace {
constexpr float kW = 720, kH = 1280;
constexpr int kCardOrder = 1000;  // over everything of the game
}  // namespace

AdsRuntime& AdsRuntime::Get() {
  // Tested on each call, so a new carrier is made whenever the reference is empty.
  static engine::Ref<AdsRuntime> current;
  if (!current) {
    engine::GameObject* carrier = engine::GameObject::Create("(ads)");
    engine::DontDestroyOnLoad(carrier);
    current = carrier->AddComponent<AdsRuntime>();
  }
  return *current;
}

bool AdsRuntime::LoadsFail() {
  auto v = os::Settings::Find("ads.fail_to_load");
  // The text "true" or the number 1 does not count; loads fail just for the boolean true.
  return v && v->is_boolean() && v->get<bool>();
}

void AdsRuntime::After(float seconds, std::function<void()> action) {
  pending_.push_back({engine::Time::time() + seconds, std::move(action)});
  // No more can fall due at once than wait: the room is taken here (not while the due ones run
  // from it), so that running them in a frame allocates nothing.
  if (due_.empty() && due_.capacity() < pending_.capacity()) due_.reserve(pending_.capacity());
}

void AdsRuntime::Update() {
  const float now = engine::Time::time();
  // Actions may schedule more: run the ones due now from a list of their own.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->at <= now) {
      due_.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // An action that calls After adds to pending_, and After leaves due_ alone while it holds
  // entries, so the list does not move under this loop. Actions due in the same frame run in the
  // order they were scheduled.
  for (auto& p : due_) p.action();
  due_.clear();
  if (cardShown()) {
    const float left = cardEnd_ - now;
    if (left <= 0) {
      EndCard(true);
      // The callback may have shown a new card, to which the old time left does not apply.
      return;
    }
    // Rounded up: 3.2 seconds left show as 4, and the lowest number written here is 1.
    if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(left)));
    if (close_) close_->SetActive(now >= cardSkippable_);
  }
}

void AdsRuntime::BuildCard() {
  using engine::GameObject;
  GameObject* card = GameObject::Create("AdCard", transform());
  card->transform()->SetPosition({kW / 2, kH / 2, 0});
  auto* back = card->AddComponent<engine::ui::Image>();
  back->size = {kW, kH};
  back->color = {0.08f, 0.09f, 0.16f, 0.97f};
  back->sortingOrder = kCardOrder;  // takes every click that misses the close button
  auto text = [&](const char* name, float y, int size, std::string s) {
    GameObject* go = GameObject::Create(name, card->transform());
    go->transform()->SetPosition({kW / 2, y, 0});
    auto* t = go->AddComponent<engine::ui::Text>();
    t->size = {680, static_cast<float>(size) * 1.6f};
    t->fontSize = size;
    t->text = std::move(s);
    t->sortingOrder = kCardOrder + 1;
    return t;
  };
  text("AdTitle", 760, 84, os::Settings::Text("bundle.display_name", "TapClimb"));
  text("AdLabel", 660, 36, "AD");
  countdown_ = text("AdCountdown", 480, 120, "");
  GameObject* close = GameObject::Create(kCloseButton, card->transform());
  close->transform()->SetPosition({kW - 70, kH - 70, 0});
  auto* closeImage = close->AddComponent<engine::ui::Image>();
  closeImage->size = {96, 96};
  closeImage->color = {1, 1, 1, 0.9f};
  closeImage->sortingOrder = kCardOrder + 2;
  GameObject* cross = GameObject::Create("Cross", close->transform());
  cross->transform()->SetPosition({kW - 70, kH - 70, 0});
  auto* x = cross->AddComponent<engine::ui::Text>();
  x->size = {96, 96};
  x->fontSize = 64;
  x->text = "\u2715";
  x->color = {0.1f, 0.1f, 0.15f, 1};
  x->sortingOrder = kCardOrder + 3;
  // A checked reference instead of a bare this: a click after the runtime is gone does nothing.
  engine::Ref<AdsRuntime> self(this);
  close->AddComponent<engine::ui::Button>()->AddListener([self](GameObject*) {
    if (self) self->EndCard(false);
  });
  card_ = card;
  close_ = close;
}

void AdsRuntime::ShowCard(float seconds, float skippableAfter, std::function<void(bool)> done) {
  if (!card_) BuildCard();
  if (cardShown()) EndCard(false);  // one card at a time
  const float now = engine::Time::time();
  // With ShowCard(4, 2) at time 10, the close button appears at 12 and the card ends as finished
  // at 14.
  cardEnd_ = now + seconds;
  cardSkippable_ = now + skippableAfter;
  cardDone_ = std::move(done);
  card_->SetActive(true);
  if (close_) close_->SetActive(skippableAfter <= 0);
  if (countdown_) countdown_->text = std::to_string(static_cast<int>(std::ceil(seconds)));
}

engine::GameObject* AdsRuntime::closeButton() const {
  // The button's own flag can stay set while the card is hidden, so its parents have to be active
  // too.
  return close_ && close_->activeInHierarchy() ? close_.get() : nullptr;
}

void AdsRuntime::EndCard(bool finished) {
  if (card_) card_->SetActive(false);
  // Taken out and cleared before the call, so that a callback runs once and can itself show a new
  // card without the new callback being wiped.
  auto done = std::move(cardDone_);
  cardDone_ = nullptr;
  if (done) done(finished);
}

}  // namespace ads

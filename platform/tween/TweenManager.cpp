#include "platform/tween/TweenManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSequence.h"

namespace tween {
namespace {

TweenManager* g_manager = nullptr;
// Serials are unique across managers, so a handle kept from an earlier engine never matches.
std::uint32_t g_serial = 0;

// Frame steps add up in float; a tween this close to its end counts as there, so that e.g. six
// steps of 1/60 s finish a 0.1 s tween on the sixth frame.
constexpr float kEpsilon = 1e-5f;

std::uint32_t NextSerial() {
  if (++g_serial == 0) ++g_serial;
  return g_serial;
}

void LogError(const std::string& text) { engine::Debug::LogError("tween: " + text); }

engine::Vector3 Vec(const float* v) { return {v[0], v[1], v[2]}; }
engine::Color Col(const float* v) { return {v[0], v[1], v[2], v[3]}; }
void Put(float* dst, engine::Vector3 v) {
  dst[0] = v.x;
  dst[1] = v.y;
  dst[2] = v.z;
}
void Put(float* dst, engine::Color c) {
  dst[0] = c.r;
  dst[1] = c.g;
  dst[2] = c.b;
  dst[3] = c.a;
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A value in [-1, 1] fixed by the seed and k, so that a shake needs no stored path.
float Noise(std::uint32_t seed, std::uint32_t k) {
  std::uint32_t h = seed ^ (k * 0x9e3779b9u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h) * (2.0f / 4294967295.0f) - 1.0f;
}

// Shake point k of n (0 and n + 1 are the start itself), in the xy plane: each point lies
// roughly opposite the previous one, turned by up to `randomness` degrees, and weaker.
engine::Vector3 ShakePoint(std::uint32_t seed, int k, int n, float strength, float randomnessDeg) {
  if (k <= 0 || k > n) return {};
  const float base = Noise(seed, 0) * engine::Mathf::PI;
  const float angle = base + static_cast<float>(k) * engine::Mathf::PI +
                      Noise(seed, static_cast<std::uint32_t>(k)) * randomnessDeg * engine::Mathf::Deg2Rad;
  const float amp = strength * static_cast<float>(n - k + 1) / static_cast<float>(n);
  return {std::cos(angle) * amp, std::sin(angle) * amp, 0};
}

}  // namespace

TweenManager::TweenManager(engine::Engine& engine) : engine_(engine) {
  g_manager = this;
  // The slots of a busy screen's tweens at once, made free in the order fresh ones are taken, so
  // that the first rounds' tweens take the very indices they would have grown into.
  pool_.resize(kFirstSlots);
  actions_.resize(kFirstSlots);
  free_.reserve(kFirstSlots);
  for (std::uint32_t i = kFirstSlots; i-- > 0;) free_.push_back(i);
  active_.reserve(kFirstSlots);
}

TweenManager::~TweenManager() {
  if (g_manager == this) g_manager = nullptr;
}

TweenManager* TweenManager::Get() {
  if (g_manager) return g_manager;
  engine::Engine* e = engine::Engine::TryCurrent();
  if (!e) return nullptr;
  // The engine's system list owns the manager, so it goes with its engine.
  auto owned = std::make_shared<TweenManager>(*e);
  e->AddSystem([owned](float dt) { owned->Step(dt); });
  return g_manager;
}

TweenManager* TweenManager::Existing() { return g_manager; }

// ---- slots ------------------------------------------------------------------------------------

std::uint32_t TweenManager::Allocate() {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(pool_.size());
    pool_.emplace_back();
    actions_.emplace_back();
    // Every slot may come back at once: the free list has room for them all.
    if (free_.capacity() < pool_.capacity()) free_.reserve(pool_.capacity());
  }
  pool_[index] = Slot{};
  pool_[index].serial = NextSerial();
  pool_[index].state = State::Live;
  pool_[index].birthFrame = engine_.frameCount();
  return index;
}

void TweenManager::Free(std::uint32_t index) {
  // A sequence's members go with it; one still listed in active_ is freed when the walk drops it.
  for (std::uint32_t m = pool_[index].first; m != kNone;) {
    const std::uint32_t next = pool_[m].next;
    if (pool_[m].inActive) {
      pool_[m].parent = kNone;
      pool_[m].state = State::Dead;
    } else {
      Free(m);
    }
    m = next;
  }
  Untarget(pool_[index]);
  pool_[index] = Slot{};
  actions_[index] = Actions{};
  free_.push_back(index);
}

TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t serial) {
  if (serial == 0 || index >= pool_.size()) return nullptr;
  Slot& s = pool_[index];
  return s.serial == serial && s.state == State::Live ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Find(std::uint32_t index, std::uint32_t serial) const {
  return const_cast<TweenManager*>(this)->Find(index, serial);
}

void TweenManager::Untarget(const Slot& s) {
  if (s.kind == Kind::Sequence) return;
  engine::Object* o = s.target.get();
  if (o && o->tweens_ != engine::Object::kSomeTweens) --o->tweens_;
}

bool TweenManager::TargetAlive(const Slot& s) const {
  return s.kind == Kind::Sequence || s.target.get() != nullptr;
}

// ---- creation and options ---------------------------------------------------------------------

Tween TweenManager::Create(const Spec& spec) {
  const std::uint32_t index = Allocate();
  Slot& s = pool_[index];
  s.kind = spec.kind;
  s.target = spec.target;
  if (s.kind != Kind::Sequence)
    if (engine::Object* o = s.target.get(); o && o->tweens_ != engine::Object::kSomeTweens) ++o->tweens_;
  s.duration = spec.duration;
  for (int i = 0; i < 4; ++i) s.to[i] = spec.to[i];
  s.param0 = spec.param0;
  s.param1 = spec.param1;
  s.count = spec.count;
  if (spec.kind == Kind::ShakePosition) {
    // The kit's own random source: shakes must not move the game's seeded sequence.
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    s.seed = static_cast<std::uint32_t>(rng_ >> 32);
  }
  s.inActive = true;
  active_.push_back(index);
  return Tween(index, s.serial);
}

TweenSequence TweenManager::CreateSequence() {
  const std::uint32_t index = Allocate();
  Slot& s = pool_[index];
  s.kind = Kind::Sequence;
  s.ease = Ease::Linear;
  s.inActive = true;
  active_.push_back(index);
  return TweenSequence(index, s.serial);
}

bool TweenManager::IsActive(std::uint32_t index, std::uint32_t serial) const {
  const Slot* s = Find(index, serial);
  if (!s || !TargetAlive(*s)) return false;
  return s->parent == kNone || pool_[s->parent].state == State::Live;
}

void TweenManager::SetEase(std::uint32_t index, std::uint32_t serial, Ease ease) {
  Slot* s = Find(index, serial);
  if (!s) return;
  if (s->kind == Kind::Sequence) {
    LogError("a sequence runs on linear time; set the ease on its tweens");
    return;
  }
  if (!IsKnownEase(ease)) {
    LogError("ease " + std::to_string(static_cast<int>(ease)) + " is not supported; keeping the current one");
    return;
  }
  s->ease = ease;
}

void TweenManager::SetDelay(std::uint32_t index, std::uint32_t serial, float seconds) {
  Slot* s = Find(index, serial);
  if (!s) return;
  if (s->stepped || (s->parent != kNone && pool_[s->parent].stepped)) {
    LogError("SetDelay on a tween that has already started; ignored");
    return;
  }
  if (!(seconds >= 0) || !std::isfinite(seconds)) {
    LogError("delay " + std::to_string(seconds) + " is not a number of seconds >= 0; using 0");
    seconds = 0;
  }
  s->delay = s->delayLeft = seconds;
}

void TweenManager::SetLoops(std::uint32_t index, std::uint32_t serial, int loops) {
  Slot* s = Find(index, serial);
  if (!s) return;
  if (s->parent != kNone && pool_[s->parent].stepped) {
    LogError("SetLoops on a tween of a sequence that has already started; ignored");
    return;
  }
  if (loops == 0 || loops < -1) {
    LogError("loops " + std::to_string(loops) + " is neither a count >= 1 nor -1 (endless); keeping " +
             std::to_string(s->loops));
    return;
  }
  s->loops = loops;
}

void TweenManager::SetOnComplete(std::uint32_t index, std::uint32_t serial, std::function<void()> action) {
  Slot* s = Find(index, serial);
  if (!s) return;
  s->hasComplete = static_cast<bool>(action);
  actions_[index].onComplete = std::move(action);
}

void TweenManager::SetOnUpdate(std::uint32_t index, std::uint32_t serial, std::function<void()> action) {
  Slot* s = Find(index, serial);
  if (!s) return;
  s->hasUpdate = static_cast<bool>(action);
  actions_[index].onUpdate = std::move(action);
}

void TweenManager::Kill(std::uint32_t index, std::uint32_t serial) {
  // Only marked here: the slot stays taken until the frame walk, so a running action is never freed.
  if (Slot* s = Find(index, serial)) s->state = State::Dead;
}

void TweenManager::KillTarget(const engine::Object* target) {
  if (!target || target->tweens_ == 0) return;
  // Its tweens are the slots that count on it: the walk stops at the last of them.
  std::size_t left = target->tweens_ == engine::Object::kSomeTweens ? pool_.size() : target->tweens_;
  for (Slot& s : pool_) {
    if (s.kind == Kind::Sequence || s.target.get() != target) continue;
    if (s.state == State::Live) s.state = State::Dead;
    if (--left == 0) return;
  }
}

void TweenManager::Add(std::uint32_t seqIndex, std::uint32_t seqSerial, std::uint32_t index,
                       std::uint32_t serial, bool join) {
  Slot* seq = Find(seqIndex, seqSerial);
  Slot* t = Find(index, serial);
  if (!seq || !t) return;  // a finished sequence or tween: nothing to place
  const char* op = join ? "Join" : "Append";
  if (seq->stepped) {
    LogError(std::string(op) + " on a sequence that has already started; ignored");
    return;
  }
  if (t->kind == Kind::Sequence) {
    LogError(std::string(op) + ": a sequence cannot hold a sequence; ignored");
    return;
  }
  if (t->parent != kNone) {
    LogError(std::string(op) + ": the tween is already in a sequence; ignored");
    return;
  }
  if (t->stepped) {
    LogError(std::string(op) + ": the tween has already started on its own; ignored");
    return;
  }
  t->parent = seqIndex;
  t->joined = join;
  t->prev = seq->last;
  if (seq->last != kNone)
    pool_[seq->last].next = index;
  else
    seq->first = index;
  seq->last = index;
}

// ---- values -----------------------------------------------------------------------------------

void TweenManager::Capture(Slot& s) {
  engine::Object* o = s.target.get();
  switch (s.kind) {
    case Kind::Move:
    case Kind::Jump: Put(s.from, static_cast<engine::Transform*>(o)->position()); break;
    case Kind::Scale:
    case Kind::PunchScale: Put(s.from, static_cast<engine::Transform*>(o)->localScale()); break;
    case Kind::ShakePosition: Put(s.from, static_cast<engine::Transform*>(o)->localPosition()); break;
    case Kind::OrthoSize: s.from[0] = static_cast<engine::Camera*>(o)->orthographicSize; break;
    case Kind::Volume: s.from[0] = static_cast<engine::AudioSource*>(o)->volume(); break;
    case Kind::SpriteColor: Put(s.from, static_cast<engine::SpriteRenderer*>(o)->color); break;
    case Kind::SpriteAlpha: s.from[0] = static_cast<engine::SpriteRenderer*>(o)->color.a; break;
    case Kind::GraphicColor: Put(s.from, static_cast<engine::ui::Graphic*>(o)->color); break;
    case Kind::GraphicAlpha: s.from[0] = static_cast<engine::ui::Graphic*>(o)->color.a; break;
    case Kind::Sequence: break;
  }
}

void TweenManager::ApplyAt(Slot& s, float t) {
  const float e = EaseValue(s.ease, t);
  engine::Object* o = s.target.get();
  switch (s.kind) {
    case Kind::Move:
      static_cast<engine::Transform*>(o)->SetPosition(engine::Vector3::LerpUnclamped(Vec(s.from), Vec(s.to), e));
      break;
    case Kind::Scale:
      static_cast<engine::Transform*>(o)->SetLocalScale(engine::Vector3::LerpUnclamped(Vec(s.from), Vec(s.to), e));
      break;
    case Kind::PunchScale: {
      // count swings that die away linearly; elasticity scales the swings back past the start.
      const float p = engine::Mathf::Clamp01(e);
      float wave = std::sin(2.0f * engine::Mathf::PI * static_cast<float>(s.count) * p);
      if (wave < 0) wave *= s.param0;
      static_cast<engine::Transform*>(o)->SetLocalScale(Vec(s.from) + Vec(s.to) * (wave * (1.0f - p)));
      break;
    }
    case Kind::ShakePosition: {
      const float p = engine::Mathf::Clamp01(e);
      const int n = s.count;
      const float x = p * static_cast<float>(n + 1);
      const int k = x >= static_cast<float>(n + 1) ? n : static_cast<int>(x);
      const engine::Vector3 a = ShakePoint(s.seed, k, n, s.param0, s.param1);
      const engine::Vector3 b = ShakePoint(s.seed, k + 1, n, s.param0, s.param1);
      static_cast<engine::Transform*>(o)->SetLocalPosition(
          Vec(s.from) + engine::Vector3::LerpUnclamped(a, b, x - static_cast<float>(k)));
      break;
    }
    case Kind::Jump: {
      engine::Vector3 p = engine::Vector3::LerpUnclamped(Vec(s.from), Vec(s.to), e);
      const float hops = engine::Mathf::Clamp01(e) * static_cast<float>(s.count);
      const float f = hops - std::floor(hops);
      p.y += s.param0 * 4.0f * f * (1.0f - f);
      static_cast<engine::Transform*>(o)->SetPosition(p);
      break;
    }
    case Kind::OrthoSize: static_cast<engine::Camera*>(o)->orthographicSize = Lerp(s.from[0], s.to[0], e); break;
    case Kind::Volume: static_cast<engine::AudioSource*>(o)->SetVolume(Lerp(s.from[0], s.to[0], e)); break;
    case Kind::SpriteColor:
      static_cast<engine::SpriteRenderer*>(o)->color = engine::Color::LerpUnclamped(Col(s.from), Col(s.to), e);
      break;
    case Kind::SpriteAlpha: static_cast<engine::SpriteRenderer*>(o)->color.a = Lerp(s.from[0], s.to[0], e); break;
    case Kind::GraphicColor:
      static_cast<engine::ui::Graphic*>(o)->color = engine::Color::LerpUnclamped(Col(s.from), Col(s.to), e);
      break;
    case Kind::GraphicAlpha: static_cast<engine::ui::Graphic*>(o)->color.a = Lerp(s.from[0], s.to[0], e); break;
    case Kind::Sequence: break;
  }
}

// Exact values, not the curve at 0 or 1: float curves land a hair off.
void TweenManager::Write(Slot& s, const float* v) {
  engine::Object* o = s.target.get();
  switch (s.kind) {
    case Kind::Move:
    case Kind::Jump: static_cast<engine::Transform*>(o)->SetPosition(Vec(v)); break;
    case Kind::Scale:
    case Kind::PunchScale: static_cast<engine::Transform*>(o)->SetLocalScale(Vec(v)); break;
    case Kind::ShakePosition: static_cast<engine::Transform*>(o)->SetLocalPosition(Vec(v)); break;
    case Kind::OrthoSize: static_cast<engine::Camera*>(o)->orthographicSize = v[0]; break;
    case Kind::Volume: static_cast<engine::AudioSource*>(o)->SetVolume(v[0]); break;
    case Kind::SpriteColor: static_cast<engine::SpriteRenderer*>(o)->color = Col(v); break;
    case Kind::SpriteAlpha: static_cast<engine::SpriteRenderer*>(o)->color.a = v[0]; break;
    case Kind::GraphicColor: static_cast<engine::ui::Graphic*>(o)->color = Col(v); break;
    case Kind::GraphicAlpha: static_cast<engine::ui::Graphic*>(o)->color.a = v[0]; break;
    case Kind::Sequence: break;
  }
}

void TweenManager::ApplyEnd(Slot& s) {
  // A punch or a shake ends where it began.
  const bool returns = s.kind == Kind::PunchScale || s.kind == Kind::ShakePosition;
  Write(s, returns ? s.from : s.to);
}

// ---- the frame --------------------------------------------------------------------------------

void TweenManager::Call(std::uint32_t index, bool complete) {
  // Moved out while it runs: the action may replace itself or make tweens that grow the pool.
  auto& stored = complete ? actions_[index].onComplete : actions_[index].onUpdate;
  std::function<void()> action = std::move(stored);
  stored = nullptr;
  const std::uint32_t serial = pool_[index].serial;
  action();
  // Kept for the next frame or the next pass of a looping sequence, unless it was replaced.
  auto& again = complete ? actions_[index].onComplete : actions_[index].onUpdate;
  if (pool_[index].serial == serial && !again) again = std::move(action);
}

void TweenManager::Step(float dt) {
  const int frame = engine_.frameCount();
  const std::size_t n = active_.size();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t index = active_[i];
    Slot& s = pool_[index];
    if (s.parent != kNone) {  // taken over by a sequence
      s.inActive = false;
      continue;
    }
    if (s.state == State::Live && s.birthFrame < frame) Advance(index, dt);
    if (pool_[index].state == State::Live) {
      active_[w++] = index;
    } else {
      pool_[index].inActive = false;
      Free(index);
    }
  }
  // Tweens made by actions during this walk start next frame.
  for (std::size_t i = n; i < active_.size(); ++i) active_[w++] = active_[i];
  active_.resize(w);
}

void TweenManager::Advance(std::uint32_t index, float dt) {
  Slot* s = &pool_[index];
  s->stepped = true;
  if (!TargetAlive(*s)) {  // the object went: its tweens go quietly
    s->state = State::Dead;
    return;
  }
  if (s->delayLeft > 0) {
    s->delayLeft -= dt;
    if (s->delayLeft > kEpsilon) return;
    dt = -s->delayLeft;
    s->delayLeft = 0;
    if (dt <= 0) return;  // the delay took the whole step; the tween starts with the next one
  }
  const bool sequence = s->kind == Kind::Sequence;
  if (!s->started) {
    if (sequence)
      Layout(index);
    else
      Capture(*s);
    s = &pool_[index];
    s->started = true;
  }
  s->position += dt;
  bool done = s->duration <= 0;
  int wraps = 0;
  if (!done && s->position >= s->duration - kEpsilon) {
    wraps = static_cast<int>((s->position + kEpsilon) / s->duration);
    if (s->loops != -1 && s->loopsDone + wraps >= s->loops) {
      done = true;
    } else {
      if (s->loops != -1) s->loopsDone += wraps;
      s->position -= static_cast<float>(wraps) * s->duration;
      if (s->position < 0) s->position = 0;
    }
  }

  if (sequence) {
    if (done || wraps > 0) {
      // Finish the pass so that every member reaches its end value.
      if (!ApplyMembers(index, s->duration)) return;
      s = &pool_[index];
    }
    if (!done) {
      if (wraps > 0) RewindMembers(index);
      if (!ApplyMembers(index, s->position)) return;
    }
  } else if (done) {
    ApplyEnd(*s);
  } else {
    ApplyAt(*s, s->position / s->duration);
  }

  s = &pool_[index];
  if (s->hasUpdate) {
    Call(index, false);
    s = &pool_[index];
    if (s->state != State::Live) return;  // killed by its own action
  }
  if (done) {
    s->state = State::Dead;
    if (s->hasComplete) Call(index, true);
  }
}

void TweenManager::Layout(std::uint32_t seq) {
  float end = 0, lastStart = 0;
  for (std::uint32_t m = pool_[seq].first; m != kNone; m = pool_[m].next) {
    Slot& ms = pool_[m];
    ms.stepped = true;
    if (ms.loops == -1) {
      LogError("a tween in a sequence cannot loop without end; it plays once");
      ms.loops = 1;
    }
    const float start = ms.joined ? lastStart : end;
    if (!ms.joined) lastStart = start;
    ms.seqStart = start;
    const float span = ms.delay + ms.duration * static_cast<float>(ms.loops);
    if (start + span > end) end = start + span;
  }
  pool_[seq].duration = end;
}

bool TweenManager::ApplyMembers(std::uint32_t seq, float t) {
  const std::uint32_t seqSerial = pool_[seq].serial;
  for (std::uint32_t m = pool_[seq].first; m != kNone; m = pool_[m].next) {
    Slot* ms = &pool_[m];
    if (ms->state != State::Live || ms->passDone) continue;
    if (!TargetAlive(*ms)) {
      ms->state = State::Dead;
      continue;
    }
    const float begin = ms->seqStart + ms->delay;
    if (t + kEpsilon < begin) continue;
    if (!ms->started) {
      Capture(*ms);
      ms->started = true;
    }
    const float local = t - begin;
    const float total = ms->duration * static_cast<float>(ms->loops);
    const bool done = local >= total - kEpsilon;
    if (done) {
      ApplyEnd(*ms);
      ms->passDone = true;
    } else {
      const float within = local - std::floor(local / ms->duration) * ms->duration;
      ApplyAt(*ms, within / ms->duration);
    }
    if (ms->hasUpdate) Call(m, false);
    if (done && pool_[m].state == State::Live && pool_[m].hasComplete) Call(m, true);
    if (pool_[seq].serial != seqSerial || pool_[seq].state != State::Live) return false;
  }
  return true;
}

void TweenManager::RewindMembers(std::uint32_t seq) {
  // Back to front, so that the first member's start value is the one left standing.
  for (std::uint32_t m = pool_[seq].last; m != kNone; m = pool_[m].prev) {
    Slot& ms = pool_[m];
    ms.passDone = false;
    if (ms.state == State::Live && ms.started && TargetAlive(ms)) Write(ms, ms.from);
  }
}

}  // namespace tween

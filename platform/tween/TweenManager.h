#pragma once
// The pool and clock of every tween of the current engine. Game code goes through TweenKit.h;
// this is the machinery behind the handles.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"

namespace tween {

class Tween;
class TweenSequence;

class TweenManager {
 public:
  enum class Kind : std::uint8_t {
    Move,           // world position
    Scale,          // local scale
    PunchScale,     // local scale, back to its start
    ShakePosition,  // local position, back to its start
    Jump,           // world position with hops
    OrthoSize,      // camera
    Volume,         // audio source
    SpriteColor,
    SpriteAlpha,
    GraphicColor,
    GraphicAlpha,
    Sequence,
  };

  // What a shortcut sets up. Vectors and colours go in the four floats (x, y, z) / (r, g, b, a).
  struct Spec {
    Kind kind;
    engine::Object* target = nullptr;
    float duration = 0;
    float to[4] = {0, 0, 0, 0};
    float param0 = 0;  // punch elasticity, shake strength, jump height
    float param1 = 0;  // shake randomness in degrees
    int count = 0;     // punch or shake vibrato, number of jumps
  };

  explicit TweenManager(engine::Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The manager of the current engine, made on first use and run as one of its systems; null
  // when there is no engine. It lives as long as that engine.
  static TweenManager* Get();
  // The manager if one exists; handles use it, so that an old handle never makes one.
  static TweenManager* Existing();

  Tween Create(const Spec& spec);
  TweenSequence CreateSequence();

  // Handle operations; a handle whose tween is gone does nothing.
  bool IsActive(std::uint32_t index, std::uint32_t serial) const;
  void SetEase(std::uint32_t index, std::uint32_t serial, Ease ease);
  void SetDelay(std::uint32_t index, std::uint32_t serial, float seconds);
  void SetLoops(std::uint32_t index, std::uint32_t serial, int loops);
  void SetOnComplete(std::uint32_t index, std::uint32_t serial, std::function<void()> action);
  void SetOnUpdate(std::uint32_t index, std::uint32_t serial, std::function<void()> action);
  void Kill(std::uint32_t index, std::uint32_t serial);
  void Add(std::uint32_t seqIndex, std::uint32_t seqSerial, std::uint32_t index, std::uint32_t serial,
           bool join);
  // Stops every tween on the target, which must be an object the engine has not yet reaped.
  void KillTarget(const engine::Object* target);

  // One frame: every tween made before this frame advances by dt.
  void Step(float dt);

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  static constexpr std::uint32_t kFirstSlots = 256;

  enum class State : std::uint8_t { Free, Live, Dead };

  // Hot data of one tween; callbacks live apart so that the per-frame walk stays small.
  struct Slot {
    std::uint32_t serial = 0;
    Kind kind = Kind::Move;
    State state = State::Free;
    Ease ease = kDefaultEase;
    bool stepped = false;    // has seen a frame, so its timing is fixed
    bool started = false;    // start value read (sequences: layout done)
    bool passDone = false;   // member: reached its end in this pass of its sequence
    bool joined = false;     // member: starts with the previous appended member
    bool inActive = false;   // has an entry in active_
    bool hasUpdate = false;
    bool hasComplete = false;
    int loops = 1;           // -1: endless
    int loopsDone = 0;
    int birthFrame = 0;
    float duration = 0;
    float delay = 0;
    float delayLeft = 0;
    float position = 0;      // time within the current loop
    float seqStart = 0;      // member: where its delay begins in the sequence
    std::uint32_t parent = kNone, first = kNone, last = kNone, next = kNone, prev = kNone;
    std::uint32_t seed = 0;
    engine::Ref<engine::Object> target;
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    float param0 = 0, param1 = 0;
    int count = 0;
  };
  struct Actions {
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
  };

  Slot* Find(std::uint32_t index, std::uint32_t serial);
  const Slot* Find(std::uint32_t index, std::uint32_t serial) const;
  std::uint32_t Allocate();
  void Free(std::uint32_t index);
  bool TargetAlive(const Slot& s) const;
  // A slot about to be freed no longer counts on its target (see engine::Object's count).
  static void Untarget(const Slot& s);

  // Advances a top-level tween; may run callbacks, so slots are looked up again after each.
  void Advance(std::uint32_t index, float dt);
  // A sequence's members at time t of the current pass; false when a callback killed it.
  bool ApplyMembers(std::uint32_t seq, float t);
  void RewindMembers(std::uint32_t seq);
  void Layout(std::uint32_t seq);
  void Capture(Slot& s);
  void ApplyAt(Slot& s, float progress);
  void Write(Slot& s, const float* v);
  void ApplyEnd(Slot& s);
  // Runs one action of a tween; the action may kill, make or change tweens meanwhile.
  void Call(std::uint32_t index, bool complete);

  engine::Engine& engine_;
  std::vector<Slot> pool_;
  std::deque<Actions> actions_;  // by slot; a deque keeps a running action in place while the pool grows
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;  // top-level tweens in creation order
  std::uint64_t rng_ = 0x9e3779b97f4a7c15ull;
};

}  // namespace tween

#pragma once
// The scene and its frame loop: lifecycle messages, deferred destroys, coroutines and the
// per-frame systems (tweens, audio) that run after the behaviours.
#include <cassert>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class Backend;
struct Prefab;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process; there is one at a time.
  static Engine& Current() {
    assert(current_ && "no engine");
    return *current_;
  }
  static Engine* TryCurrent() { return current_; }

  // One frame on the manual clock: dt seconds of game time pass.
  void Step(float dt);
  // Replaces the scene: every object not marked to survive loads is destroyed, then build makes
  // the new content. Awake runs once every object of the load exists; Start on the next frame.
  void LoadScene(const std::function<void()>& build);
  // OnApplicationQuit, saves the preferences, then destroys everything (OnDestroy).
  void Quit();
  bool hasQuit() const { return quit_; }
  // Sends OnApplicationPause to every behaviour; while paused Run() does not advance time.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // Real-time loop with a backend until the backend or the game asks to quit.
  void Run(Backend& backend);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Per-frame work of platform layers, run after the coroutines of each frame.
  using System = std::function<void(float dt)>;
  void AddSystem(System s) { systems_.push_back(std::move(s)); }

  // Hooks run when an object is destroyed (after its OnDestroy), e.g. to drop what refers to it.
  using DestroyHook = std::function<void(Object&)>;
  void AddDestroyHook(DestroyHook h) { destroyHooks_.push_back(std::move(h)); }

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent);
  void Destroy(Object* obj, float delay);
  void DestroyImmediate(Object* obj);
  void DontDestroyOnLoad(Object* obj);
  // Runs the prefab's builder; with a position the object is placed there (world space).
  GameObject* Instantiate(const Prefab& prefab, Transform* parent, const Vector3* position,
                          const Quaternion* rotation);
  // Copies an object with its children and every copyable component.
  GameObject* Instantiate(const GameObject& original, Transform* parent);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // Moves on whenever an object is created, destroyed, activated or deactivated, or gains or
  // loses a component: what keeps a list drawn from the scene's components (the renderer's)
  // makes it again only then. Counted for the process, so that it moves on from one engine to
  // the next as well.
  static std::uint64_t sceneVersion() { return sceneVersion_; }
  // Every live object, in creation order (handles of objects created meanwhile stay valid).
  template <class F> void ForEachObject(F&& f) const {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (!objects_[i]->IsDestroyed()) f(*objects_[i]);
  }

  // Clock.
  float time() const { return time_; }
  float deltaTime() const { return deltaTime_; }
  int frameCount() const { return frameCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  // While one lives, objects destroyed at once keep their memory until the engine reaps them
  // later (the end of a frame, a load or the quit): code that runs outside a frame and may
  // destroy its own object (a click's listeners, a coroutine, an Awake) holds one, so that it
  // can go on using itself until it returns.
  class ReapHold {
   public:
    explicit ReapHold(Engine& e) : e_(e) { ++e_.reapHolds_; }
    ~ReapHold() { --e_.reapHolds_; }
    ReapHold(const ReapHold&) = delete;
    ReapHold& operator=(const ReapHold&) = delete;

   private:
    Engine& e_;
  };

  // Coroutines (see MonoBehaviour).
  Coroutine StartCoroutine(MonoBehaviour& owner, IEnumerator routine);
  void StopCoroutine(Coroutine c);
  void StopCoroutines(MonoBehaviour& owner);

 private:
  friend class GameObject;
  friend class MonoBehaviour;
  struct CoEntry {
    std::uint64_t id;
    IEnumerator::Handle handle;
    MonoBehaviour* owner;
    float resumeAt;
    int frame;  // frame it last ran in
    bool dead;
    bool running;
  };
  struct Delayed {
    Ref<Object> obj;
    float at;
  };

  void ComponentAdded(MonoBehaviour& b);
  // For an object that has behaviours (GameObject::ChangeActive asks only for those).
  void ActivationChanged(GameObject& go, bool nowActive);
  // Whether activating or deactivating b's object would change nothing for b, now or later, short
  // of a coroutine it starts: of a type without OnEnable or OnDisable, awoken, not waiting on its
  // start, off both per-frame lists, running no coroutine.
  static bool Settled(const MonoBehaviour& b, const detail::ComponentType& type);
  void Wake(MonoBehaviour& b);
  void EnableChanged(MonoBehaviour& b, bool on);
  static void SceneChanged() { ++sceneVersion_; }
  void RunStarts();
  // What a pass over one of the per-frame lists visits: every entry that would run if the pass
  // reached it now (or that must leave the list), with its place in the list, in list order.
  // Kept exact by the changes that can make an entry start or stop running, each of which
  // touches the behaviour; made again from the whole list when an entry was dropped from it.
  struct Runnable {
    MonoBehaviour* b;
    std::uint32_t index;
  };
  struct PassList {
    std::vector<Runnable> runnable;
    std::vector<MonoBehaviour*> touched;  // since runnable was last brought up to date
    std::uint64_t version = 0;            // moves on at every touch and drop
    bool rebuild = true;                  // runnable (and touched) no longer tell
  };
  PassList& PassOf(unsigned hook);
  // b's started, enabled or active state changed: it may start or stop running.
  void Touch(MonoBehaviour& b);
  static void TouchIn(PassList& p, size_t listSize, MonoBehaviour& b);
  static void KeepTouchRoom(PassList& p, size_t listCapacity);
  // Whether a pass that reached b now would call it (or, its hook cleared, take it off the list).
  static bool VisitWorthy(const MonoBehaviour& b, unsigned hook);
  void RebuildRunnable(PassList& p, const std::vector<MonoBehaviour*>& list, unsigned hook);
  void MergeTouched(PassList& p, unsigned hook);
  void RunUpdates(std::vector<MonoBehaviour*>& list, unsigned hook);
  void Unlist(std::vector<MonoBehaviour*>& list, size_t i, MonoBehaviour& b, unsigned hook);
  static void Call(MonoBehaviour& b, unsigned hook);
  // The pass as it reads every entry, from `from` to the pass's end `n`.
  void RunUpdatesChecked(std::vector<MonoBehaviour*>& list, unsigned hook, size_t from, size_t n);
  static std::uint32_t& SlotIn(MonoBehaviour& b, unsigned hook);
  static MonoBehaviour* AsBehaviour(Component* c);
  void RunCoroutines();
  bool ResumeCoroutine(size_t index);
  void FinishCoroutine(CoEntry& e);
  void FlushDestroys();
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  void Reap();
  void BeginAwakeBatch() { ++awakeBatch_; }
  void EndAwakeBatch();
  void ForgetBehaviour(MonoBehaviour& b);
  void DoLoadScene(const std::function<void()>& build);
  void DestroyEverything();
  template <class F> void ForEachBehaviour(F&& f);

  static inline std::uint64_t sceneVersion_ = 0;
  static inline Engine* current_ = nullptr;  // the engine of this process
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Where the earliest object destroyed since the last reap sits in objects_ (each object knows
  // its place), so that the reap leaves the objects before it alone.
  static constexpr size_t kNoObject = ~size_t{0};
  size_t firstDestroyed_ = kNoObject;
  std::vector<MonoBehaviour*> updates_;
  std::vector<MonoBehaviour*> lateUpdates_;
  PassList updatePass_, latePass_;
  std::vector<Ref<MonoBehaviour>> pendingStart_;
  // The state in which the last pass of RunStarts left only behaviours that could not start.
  static constexpr size_t kNoStarts = ~size_t{0};
  static constexpr size_t kFirstRoom = 64;  // destroyed entries room is taken for at once
  size_t startsLeft_ = kNoStarts;
  std::uint64_t startsSceneVersion_ = 0, startsEnableChanges_ = 0;
  std::uint64_t enableChanges_ = 0;
  // A run of pendingStart_ that the last pass found waiting for their Start (spare objects built
  // ahead and kept inactive wait there for many frames). A waiting behaviour becomes ready only
  // as its object becomes active or it is enabled, and each such one is noted in readied_, as is
  // one destroyed: a pass looks again only at those of the run, and moves the rest on unread.
  size_t waitingFrom_ = 0, waitingCount_ = 0;
  static constexpr size_t kMostReadied = 64;  // beyond, the whole run is looked at again
  std::vector<const MonoBehaviour*> readied_;
  bool readiedOverflow_ = false;
  int startsDepth_ = 0;  // RunStarts calls under way (a Start that loads a scene runs one inside)
  // Inline: most behaviours an activation reaches have started, or wait for no Start.
  void NoteReadied(const MonoBehaviour& b) {
    if (b.pendingStart_ && !b.started_) NoteWaiting(b);
  }
  void NoteWaiting(const MonoBehaviour& b);
  // Whether b is noted, before the round under way or in it.
  bool Readied(const MonoBehaviour* b, const std::vector<const MonoBehaviour*>& before) const;
  std::vector<Ref<MonoBehaviour>> pendingAwake_;
  std::vector<Ref<MonoBehaviour>> spareAwake_;  // buffer kept for the next batch
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Object>> spareQueue_;  // buffer kept for the next flush
  std::vector<Ref<GameObject>> spareOrder_;  // buffers kept for the next DestroyNow
  std::vector<GameObject*> spareStack_;
  std::vector<Transform*> activationStack_;  // children being walked by GameObject::RefreshActive
  // Moves on before an activation calls anything of a behaviour's (Awake, OnEnable, OnDisable, a
  // coroutine's end): without that, a walk's children stay those it copied.
  std::uint64_t handlerCalls_ = 0;
  std::vector<Delayed> delayed_;
  std::vector<CoEntry> coroutines_;
  std::vector<System> systems_;
  std::vector<DestroyHook> destroyHooks_;
  std::uint64_t nextCoroutineId_ = 1;
  int awakeBatch_ = 0;
  int reapHolds_ = 0;
  bool listsDirty_ = false;
  bool objectsDirty_ = false;
  float time_ = 0;
  float deltaTime_ = 0;
  int frameCount_ = 0;
  int targetFrameRate_ = -1;
  bool quit_ = false;
  bool quitRequested_ = false;
  bool paused_ = false;
  bool tearingDown_ = false;
  bool inFrame_ = false;
  std::function<void()> pendingLoad_;
};

// The engine's object operations, as game code calls them.
inline void Destroy(Object* obj, float delay = 0) { Engine::Current().Destroy(obj, delay); }
inline void DestroyImmediate(Object* obj) { Engine::Current().DestroyImmediate(obj); }
inline void DontDestroyOnLoad(Object* obj) { Engine::Current().DontDestroyOnLoad(obj); }
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

// The first live, active component of type T in creation order (also one in its own Awake).
template <class T> T* FindObjectOfType() {
  T* found = nullptr;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (!found && go.activeInHierarchy()) found = go.GetComponent<T>();
  });
  return found;
}
template <class T> std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (auto& c : go.components())
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
  });
  return out;
}

}  // namespace engine

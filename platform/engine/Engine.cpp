#include "platform/engine/Engine.h"

#include "platform/os/MainQueue.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Backend.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SendMessage.h"
#include "platform/engine/Social.h"

namespace engine {

Engine::Engine() {
  assert(!current_ && "one engine at a time");
  current_ = this;
  Input::Reset();
  // Room for what a busy frame destroys, so that the first frames of play allocate nothing for it.
  destroyQueue_.reserve(kFirstRoom);
  spareQueue_.reserve(kFirstRoom);
  // And for walking what one destroy takes down.
  spareOrder_.reserve(kFirstRoom);
  spareStack_.reserve(kFirstRoom);
}

Engine::~Engine() {
  if (!quit_) {
    tearingDown_ = true;
    DestroyEverything();
  }
  current_ = nullptr;
}


template <class F> void Engine::ForEachBehaviour(F&& f) {
  for (size_t i = 0; i < objects_.size(); ++i) {
    GameObject& go = *objects_[i];
    if (go.IsDestroyed()) continue;
    for (size_t j = 0; j < go.components_.size(); ++j)
      if (auto* b = AsBehaviour(go.components_[j].get()); b && !b->IsDestroyed()) f(*b);
  }
}

// ---- objects --------------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  SceneChanged();
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  GameObject* go = objects_.back().get();
  go->index_ = static_cast<std::uint32_t>(objects_.size() - 1);
  go->transform_ = go->AddComponent<Transform>();
  if (parent) go->transform_->SetParent(parent, false);
  return go;
}

void Engine::ComponentAdded(MonoBehaviour& b) {
  if (!b.gameObject()->activeInHierarchy()) return;  // woken when the object first becomes active
  if (awakeBatch_ > 0)
    pendingAwake_.push_back(&b);
  else
    Wake(b);
}

void Engine::Wake(MonoBehaviour& b) {
  if (b.awoken_ || b.IsDestroyed()) return;
  b.awoken_ = true;
  b.updateSlot_ = static_cast<std::uint32_t>(updates_.size());
  updates_.push_back(&b);
  b.lateSlot_ = static_cast<std::uint32_t>(lateUpdates_.size());
  lateUpdates_.push_back(&b);
  // A pass touches at most a quarter of its list (and a few) before it reads the list again: the
  // room for that grows with the list, not in the frame that touches.
  KeepTouchRoom(updatePass_, updates_.capacity());
  KeepTouchRoom(latePass_, lateUpdates_.capacity());
  b.pendingStart_ = true;
  pendingStart_.push_back(&b);
  Ref<MonoBehaviour> alive(&b);
  ReapHold hold(*this);
  b.Awake();
  if (alive && b.enabled_ && b.gameObject()->activeInHierarchy() && !b.enableCalled_) {
    b.enableCalled_ = true;
    b.OnEnable();
  }
}

void Engine::EndAwakeBatch() {
  if (--awakeBatch_ > 0) return;
  // Components added by these Awakes wake at once (the batch is over).
  std::vector<Ref<MonoBehaviour>> batch = std::move(spareAwake_);
  batch.clear();
  batch.swap(pendingAwake_);
  for (auto& r : batch)
    if (MonoBehaviour* b = r.get(); b && b->gameObject()->activeInHierarchy()) Wake(*b);
  batch.clear();
  if (spareAwake_.capacity() < batch.capacity()) spareAwake_ = std::move(batch);
}

bool Engine::Settled(const MonoBehaviour& b, const detail::ComponentType& type) {
  return !type.enableHandlers && b.awoken_ && (b.started_ || !b.pendingStart_) &&
         b.updateSlot_ == MonoBehaviour::kNoSlot && b.lateSlot_ == MonoBehaviour::kNoSlot && b.coroutines_ == 0;
}

void Engine::ActivationChanged(GameObject& go, bool nowActive) {
  // Index loop: handlers may add components to this very object. The first is its transform,
  // never a behaviour, and is not read. Of the tagged ones only those with their bit set are
  // read, from what is tagged: a set bit names a behaviour, and a destroyed one is null there.
  // The bits follow every add and removal, those past the end clear, so the list's size is
  // asked only past the tagged ones.
  for (size_t i = 1; i <= GameObject::kTagged || i < go.components_.size(); ++i) {
    MonoBehaviour* b;
    const detail::ComponentType* type;
    if (i <= GameObject::kTagged) {
      const auto bit = static_cast<std::uint8_t>(1u << (i - 1));
      if (!(go.behaviours_ & bit)) continue;
      const GameObject::Tagged& t = go.tagged_[i - 1];
      if (!t.component) continue;
      b = static_cast<MonoBehaviour*>(t.component);
      type = t.type;
      // Awoken and started, off the per-frame lists, without coroutines or handlers: this visit
      // and every later one would change nothing, until it starts a coroutine.
      if (Settled(*b, *type)) {
        go.behaviours_ &= static_cast<std::uint8_t>(~bit);
        continue;
      }
    } else {
      if (!(go.behaviours_ & GameObject::kMoreBehaviours)) break;
      Component* c = go.components_[i].get();
      b = AsBehaviour(c);
      if (!b || b->IsDestroyed()) continue;
      type = c->type_;
    }
    const bool handlers = !type || type->enableHandlers;
    Touch(*b);
    if (nowActive) {
      NoteReadied(*b);
      if (!b->awoken_) {
        if (awakeBatch_ > 0) {
          pendingAwake_.push_back(b);
        } else {
          ++handlerCalls_;
          Wake(*b);
        }
      } else if (b->enabled_ && !b->enableCalled_) {
        b->enableCalled_ = true;
        if (handlers) {
          ++handlerCalls_;
          b->OnEnable();
        }
      }
    } else {
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        if (handlers) {
          ++handlerCalls_;
          b->OnDisable();
        }
      }
      if (b->coroutines_ > 0) {
        ++handlerCalls_;  // ending a coroutine ends what its frame holds
        StopCoroutines(*b);
      }
    }
  }
}

void Engine::EnableChanged(MonoBehaviour& b, bool on) {
  ++enableChanges_;
  if (on) NoteReadied(b);
  Touch(b);
  if (!b.awoken_ || !b.gameObject()->activeInHierarchy()) return;
  if (on && !b.enableCalled_) {
    b.enableCalled_ = true;
    b.OnEnable();
  } else if (!on && b.enableCalled_) {
    b.enableCalled_ = false;
    b.OnDisable();
  }
}

void Engine::Destroy(Object* obj, float delay) {
  if (!obj || obj->IsDestroyed()) return;
  if (delay > 0) {
    delayed_.push_back({obj, time_ + delay});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    if (go->pendingDestroy_) return;
    go->pendingDestroy_ = true;
  }
  destroyQueue_.push_back(obj);
}

void Engine::DestroyImmediate(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj))
    DestroyNow(*go);
  else if (auto* c = dynamic_cast<Component*>(obj))
    DestroyComponentNow(*c);
  // Inside a frame the frame's end reaps; outside one, at once unless someone still runs on it.
  if (!inFrame_ && reapHolds_ == 0 && awakeBatch_ == 0) Reap();
}

void Engine::DontDestroyOnLoad(Object* obj) {
  if (!obj || obj->IsDestroyed()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  if (go->transform()->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  go->dontDestroyOnLoad_ = true;
}

MonoBehaviour* Engine::AsBehaviour(Component* c) {
  return c->behaviour_ ? static_cast<MonoBehaviour*>(c) : nullptr;
}

std::uint32_t& Engine::SlotIn(MonoBehaviour& b, unsigned hook) {
  return hook == MonoBehaviour::kUpdate ? b.updateSlot_ : b.lateSlot_;
}

void Engine::ForgetBehaviour(MonoBehaviour& b) {
  // One destroyed while waiting for its Start is looked at once more, and so leaves that list.
  NoteReadied(b);
  // A dropped entry may be freed before the next pass: its pass makes its list again instead of
  // reading what was touched.
  for (unsigned hook : {MonoBehaviour::kUpdate, MonoBehaviour::kLateUpdate}) {
    std::uint32_t& slot = SlotIn(b, hook);
    if (slot == MonoBehaviour::kNoSlot) continue;
    (hook == MonoBehaviour::kUpdate ? updates_ : lateUpdates_)[slot] = nullptr;
    slot = MonoBehaviour::kNoSlot;
    listsDirty_ = true;
    PassList& p = PassOf(hook);
    ++p.version;
    p.rebuild = true;
    p.touched.clear();
  }
}

void Engine::DestroyNow(GameObject& root) {
  if (root.IsDestroyed()) return;
  SceneChanged();
  // The whole subtree, parents before children.
  std::vector<Ref<GameObject>> order = std::move(spareOrder_);
  std::vector<GameObject*> stack = std::move(spareStack_);
  order.clear();
  stack.assign(1, &root);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    order.push_back(go);
    const auto kids = go->transform_->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
  }
  for (auto& r : order) {
    GameObject* go = r.get();
    if (!go) continue;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      auto* b = AsBehaviour(go->components_[i].get());
      if (!b || b->IsDestroyed()) continue;
      if (b->enableCalled_) {
        b->enableCalled_ = false;
        b->OnDisable();
      }
      if (b->coroutines_ > 0) StopCoroutines(*b);
      if (b->awoken_) b->OnDestroy();
    }
  }
  for (auto& r : order) {
    GameObject* go = r.get();
    if (!go) continue;
    for (auto& h : destroyHooks_) h(*go);
    for (auto& c : go->components_) {
      if (c->IsDestroyed()) continue;
      for (auto& h : destroyHooks_) h(*c);
      if (auto* b = AsBehaviour(c.get())) ForgetBehaviour(*b);
      c->MarkDestroyed();
      go->Retag(0);
    }
  }
  root.transform_->DetachFromParent();
  for (auto& r : order)
    if (GameObject* go = r.get()) {
      go->MarkDestroyed();
      firstDestroyed_ = std::min<size_t>(firstDestroyed_, go->index_);
    }
  objectsDirty_ = true;
  order.clear();
  if (spareOrder_.capacity() < order.capacity()) spareOrder_ = std::move(order);
  if (spareStack_.capacity() < stack.capacity()) spareStack_ = std::move(stack);
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.IsDestroyed()) return;
  GameObject* go = c.gameObject();
  if (&c == go->transform_) {
    Debug::LogError("Can't destroy Transform component of '" + go->name() +
                    "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
    return;
  }
  SceneChanged();
  if (auto* b = AsBehaviour(&c)) {
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      b->OnDisable();
    }
    if (b->coroutines_ > 0) StopCoroutines(*b);
    if (b->awoken_) b->OnDestroy();
    ForgetBehaviour(*b);
  }
  for (auto& h : destroyHooks_) h(c);
  c.MarkDestroyed();
  auto& comps = go->components_;
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == &c) {
      comps.erase(comps.begin() + static_cast<long>(i));
      go->Retag(i);
      break;
    }
}

void Engine::FlushDestroys() {
  for (size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].at <= time_) {
      if (Object* o = delayed_[i].obj.get()) destroyQueue_.push_back(o);
      delayed_[i] = delayed_.back();
      delayed_.pop_back();
    } else {
      ++i;
    }
  }
  // OnDestroy handlers may destroy more; keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> queue = std::move(spareQueue_);
    queue.clear();
    queue.swap(destroyQueue_);
    for (auto& r : queue) {
      Object* o = r.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
    }
    queue.clear();
    if (spareQueue_.capacity() < queue.capacity()) spareQueue_ = std::move(queue);
  }
  Reap();
}

void Engine::Reap() {
  // A load or a quit asked for by code that is still running: what it destroyed waits for the
  // next reap.
  if (reapHolds_ > 0) return;
  if (objectsDirty_) {
    // As remove_if does it (the same objects freed in the same order), but from the first
    // destroyed object on: the objects before it are not touched.
    const size_t n = objects_.size();
    size_t kept = std::min<size_t>(firstDestroyed_, n);
    for (size_t i = kept; i < n; ++i) {
      if (objects_[i]->IsDestroyed()) continue;
      if (kept != i) {
        objects_[kept] = std::move(objects_[i]);
        objects_[kept]->index_ = static_cast<std::uint32_t>(kept);
      }
      ++kept;
    }
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(kept), objects_.end());
    firstDestroyed_ = kNoObject;
    objectsDirty_ = false;
  }
  if (listsDirty_) {
    for (unsigned hook : {MonoBehaviour::kUpdate, MonoBehaviour::kLateUpdate}) {
      auto& list = hook == MonoBehaviour::kUpdate ? updates_ : lateUpdates_;
      // The entries before the first dropped one keep their places: they are not touched (most
      // of them are parked and their memory is cold).
      size_t first = 0;
      while (first < list.size() && list[first]) ++first;
      auto kept = static_cast<std::uint32_t>(first);
      for (size_t i = first; i < list.size(); ++i)
        if (MonoBehaviour* b = list[i]) {
          SlotIn(*b, hook) = kept;
          list[kept++] = b;
        }
      list.resize(kept);
      // Every entry of an up-to-date pass list is still in the list, at its new place.
      PassList& p = PassOf(hook);
      if (!p.rebuild)
        for (Runnable& r : p.runnable) r.index = SlotIn(*r.b, hook);
    }
    listsDirty_ = false;
  }
  coroutines_.erase(std::remove_if(coroutines_.begin(), coroutines_.end(),
                                   [](const CoEntry& e) { return e.dead; }),
                    coroutines_.end());
}

GameObject* Engine::Instantiate(const Prefab& prefab, Transform* parent, const Vector3* position,
                                const Quaternion* rotation) {
  if (!prefab.build) {
    Debug::LogError("The Object you want to instantiate is null.");
    return nullptr;
  }
  BeginAwakeBatch();
  GameObject* go = nullptr;
  try {
    go = prefab.build();
  } catch (...) {
    EndAwakeBatch();
    throw;
  }
  if (go) {
    if (parent) go->transform()->SetParent(parent, false);
    if (position) go->transform()->SetPosition(*position);
    if (rotation) go->transform()->SetRotation(*rotation);
  }
  EndAwakeBatch();
  return go;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  BeginAwakeBatch();
  struct Copier {
    Engine& e;
    GameObject* Copy(const GameObject& src, Transform* parent, std::string name) {
      GameObject* dst = e.CreateObject(std::move(name), nullptr);
      dst->tag_ = src.tag_;
      dst->activeSelf_ = src.activeSelf_;
      dst->activeInHierarchy_ = false;  // set properly once placed
      Transform* t = dst->transform_;
      t->localPosition_ = src.transform_->localPosition_;
      t->SetLocalRotation(src.transform_->localRotation_);
      t->SetLocalScale(src.transform_->localScale_);
      if (parent) {
        t->parent_ = parent;
        parent->AddChild(t);
      }
      for (size_t i = 1; i < src.components_.size(); ++i) {
        if (src.components_[i]->IsDestroyed()) continue;
        if (!src.components_[i]->type_->clone) {
          Debug::LogWarning("Instantiate: a component of '" + src.name_ + "' cannot be copied");
          continue;
        }
        auto c = src.components_[i]->type_->clone(*src.components_[i]);
        // Attach without lifecycle; the object is not active yet.
        c->gameObject_ = dst;
        dst->components_.push_back(std::move(c));
        dst->Retag(dst->components_.size() - 1);
      }
      for (Transform* child : src.transform_->children())
        if (!child->gameObject()->IsDestroyed()) Copy(*child->gameObject(), t, child->gameObject()->name_);
      return dst;
    }
  };
  GameObject* root = Copier{*this}.Copy(original, nullptr, original.name_ + "(Clone)");
  // Place at the original's world pose, then under the parent.
  root->transform_->localPosition_ = original.transform_->position();
  root->transform_->SetLocalRotation(original.transform_->rotation());
  root->transform_->SetLocalScale(original.transform_->lossyScale());
  if (parent) root->transform_->SetParent(parent, true);
  root->activeInHierarchy_ = false;
  root->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
  EndAwakeBatch();
  return root;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
  return Engine::Current().Instantiate(prefab, parent, nullptr, nullptr);
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
  return Engine::Current().Instantiate(prefab, parent, &position, &rotation);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Current().Instantiate(original, parent);
}

// ---- frame ----------------------------------------------------------------------------------

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  // What the last pass left waiting is on inactive objects or disabled: only an activation, an
  // enabling or a new behaviour can make one of them ready, and until then a pass finds nothing.
  if (pendingStart_.size() == startsLeft_ && sceneVersion_ == startsSceneVersion_ && enableChanges_ == startsEnableChanges_)
    return;
  // Taken before any Start runs: whatever those do makes the next frame look again.
  const std::uint64_t sceneVersion = sceneVersion_, enableChanges = enableChanges_;
  bool settled = false;
  // A nested pass (a Start that loads a scene) looks at each of its own list, and leaves the
  // behaviours noted as readied to the pass it runs in.
  const bool nested = startsDepth_ > 0;
  struct Depth {
    int& d;
    ~Depth() { --d; }
  } depth{++startsDepth_};
  // The lists keep their storage from one frame to the next; a nested call finds the spares
  // taken and only allocates its own.
  static thread_local std::vector<Ref<MonoBehaviour>> sparePending, spareLater;
  static thread_local std::vector<const MonoBehaviour*> spareReadied;
  std::vector<Ref<MonoBehaviour>> pending, later;
  std::vector<const MonoBehaviour*> readiedBefore;  // noted before the round under way
  pending.swap(sparePending);
  later.swap(spareLater);
  if (!nested) readiedBefore.swap(spareReadied);
  // Starts may create behaviours whose Start also belongs before this frame's updates.
  for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
    pending.clear();
    pending.swap(pendingStart_);
    later.clear();
    // The run found waiting by the last round, still where it was (only appends happened since).
    // Of it, only those readied since (before this round, or by a Start of this round before
    // they are reached) are looked at again; the rest are moved on unread.
    size_t skipFrom = pending.size(), skipTo = pending.size();
    if (!nested) {
      if (waitingCount_ > 0 && waitingFrom_ + waitingCount_ <= pending.size() && !readiedOverflow_) {
        skipFrom = waitingFrom_;
        skipTo = waitingFrom_ + waitingCount_;
      }
      readiedBefore.clear();
      readiedBefore.swap(readied_);
      readiedOverflow_ = false;
    }
    waitingCount_ = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
      if (i >= skipFrom && i < skipTo && !readiedOverflow_) {
        // Up to the next one noted, each is still waiting: moved on together, in their places.
        size_t k = i;
        if (readiedBefore.empty() && readied_.empty()) k = skipTo;
        else
          while (k < skipTo && !Readied(pending[k].address(), readiedBefore)) ++k;
        later.insert(later.end(), pending.begin() + static_cast<std::ptrdiff_t>(i),
                     pending.begin() + static_cast<std::ptrdiff_t>(k));
        i = k;
        if (i == skipTo) {
          --i;
          continue;
        }
      }
      MonoBehaviour* b = pending[i].get();
      if (!b || b->started_) continue;
      if (!b->isActiveAndEnabled()) {
        later.push_back(b);
        continue;
      }
      b->started_ = true;
      b->pendingStart_ = false;
      Touch(*b);
      b->Start();
    }
    bool more = !pendingStart_.empty();
    // Those readied in this round stay noted for the next: some were passed by before it.
    waitingFrom_ = pendingStart_.size();
    waitingCount_ = nested ? 0 : later.size();
    pendingStart_.insert(pendingStart_.end(), later.begin(), later.end());
    if (!more) {
      settled = true;
      break;
    }
  }
  startsLeft_ = settled ? pendingStart_.size() : kNoStarts;
  startsSceneVersion_ = sceneVersion;
  startsEnableChanges_ = enableChanges;
  pending.clear();
  later.clear();
  readiedBefore.clear();
  sparePending.swap(pending);
  spareLater.swap(later);
  if (!nested) spareReadied.swap(readiedBefore);
}

void Engine::NoteWaiting(const MonoBehaviour& b) {
  if (readied_.size() >= kMostReadied) {
    readiedOverflow_ = true;
    return;
  }
  if (readied_.capacity() < kMostReadied) readied_.reserve(kMostReadied);
  readied_.push_back(&b);
}

bool Engine::Readied(const MonoBehaviour* b, const std::vector<const MonoBehaviour*>& before) const {
  for (const MonoBehaviour* x : before)
    if (x == b) return true;
  for (const MonoBehaviour* x : readied_)
    if (x == b) return true;
  return false;
}

Engine::PassList& Engine::PassOf(unsigned hook) {
  return hook == MonoBehaviour::kUpdate ? updatePass_ : latePass_;
}

void Engine::Touch(MonoBehaviour& b) {
  if (b.updateSlot_ != MonoBehaviour::kNoSlot) TouchIn(updatePass_, updates_.size(), b);
  if (b.lateSlot_ != MonoBehaviour::kNoSlot) TouchIn(latePass_, lateUpdates_.size(), b);
}

void Engine::KeepTouchRoom(PassList& p, size_t listCapacity) {
  if (p.touched.capacity() < listCapacity / 4 + 9) p.touched.reserve(listCapacity / 4 + 9);
}

void Engine::TouchIn(PassList& p, size_t listSize, MonoBehaviour& b) {
  ++p.version;
  if (p.rebuild) return;
  // Past a quarter of the list, reading the whole list again is the cheaper way.
  if (p.touched.size() > listSize / 4 + 8) {
    p.rebuild = true;
    p.touched.clear();
    return;
  }
  // Room for as many as may wait, so that touching in a steady frame allocates nothing.
  if (p.touched.size() == p.touched.capacity()) p.touched.reserve(listSize / 4 + 9);
  p.touched.push_back(&b);
}

bool Engine::VisitWorthy(const MonoBehaviour& b, unsigned hook) {
  return !(b.hooks_ & hook) || (b.started_ && b.enabled_ && b.gameObject()->activeInHierarchy_);
}

void Engine::RebuildRunnable(PassList& p, const std::vector<MonoBehaviour*>& list, unsigned hook) {
  p.runnable.clear();
  p.touched.clear();
  p.touched.reserve(list.size() / 4 + 9);  // as many as may wait before the next rebuild
  p.rebuild = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const MonoBehaviour* b = list[i];
    if (b && VisitWorthy(*b, hook))
      p.runnable.push_back({list[i], static_cast<std::uint32_t>(i)});
  }
}

void Engine::MergeTouched(PassList& p, unsigned hook) {
  // Touched behaviours are alive and on the list: a drop would have asked for a rebuild.
  for (MonoBehaviour* b : p.touched) {
    const std::uint32_t slot = SlotIn(*b, hook);
    if (slot == MonoBehaviour::kNoSlot) continue;
    auto it = std::lower_bound(p.runnable.begin(), p.runnable.end(), slot,
                               [](const Runnable& r, std::uint32_t i) { return r.index < i; });
    const bool listed = it != p.runnable.end() && it->index == slot;
    const bool worthy = VisitWorthy(*b, hook);
    if (worthy && !listed)
      p.runnable.insert(it, {b, slot});
    else if (!worthy && listed)
      p.runnable.erase(it);
  }
  p.touched.clear();
}

// An entry whose hook was cleared (its default body ran) leaves the list at the next compaction.
void Engine::Unlist(std::vector<MonoBehaviour*>& list, size_t i, MonoBehaviour& b, unsigned hook) {
  list[i] = nullptr;
  SlotIn(b, hook) = MonoBehaviour::kNoSlot;
  listsDirty_ = true;
}

void Engine::Call(MonoBehaviour& b, unsigned hook) {
  if (hook == MonoBehaviour::kUpdate)
    b.Update();
  else
    b.LateUpdate();
}

void Engine::RunUpdates(std::vector<MonoBehaviour*>& list, unsigned hook) {
  // Entries added during the pass wait for the next one.
  const size_t n = list.size();
  PassList& p = PassOf(hook);
  // The list of what to visit never outgrows the whole list: room for all of it at once.
  if (p.runnable.capacity() < n) p.runnable.reserve(list.capacity());
  if (p.rebuild)
    RebuildRunnable(p, list, hook);
  else if (!p.touched.empty())
    MergeTouched(p, hook);
  for (size_t k = 0; k < p.runnable.size();) {
    const Runnable r = p.runnable[k];
    if (r.index >= n) break;
    MonoBehaviour* b = r.b;
    if (!(b->hooks_ & hook)) {
      Unlist(list, r.index, *b, hook);
      p.runnable.erase(p.runnable.begin() + static_cast<std::ptrdiff_t>(k));
      continue;
    }
    const std::uint64_t version = p.version;
    Call(*b, hook);
    // b itself may be gone now. The default bodies clear the hook; the entry goes at the next pass.
    if (p.version == version) {
      ++k;
      continue;
    }
    // The call changed what may run: the rest of the pass goes by the list brought up to date,
    // or, where an entry was dropped, reads every entry as it goes.
    if (p.rebuild) {
      RunUpdatesChecked(list, hook, r.index + 1, n);
      return;
    }
    MergeTouched(p, hook);
    k = static_cast<size_t>(
        std::lower_bound(p.runnable.begin(), p.runnable.end(), r.index + 1,
                         [](const Runnable& e, std::uint32_t i) { return e.index < i; }) -
        p.runnable.begin());
  }
}

void Engine::RunUpdatesChecked(std::vector<MonoBehaviour*>& list, unsigned hook, size_t from, size_t n) {
  for (size_t i = from; i < n; ++i) {
    MonoBehaviour* b = list[i];
    if (!b) continue;
    if (!(b->hooks_ & hook)) {
      Unlist(list, i, *b, hook);
      continue;
    }
    if (!b->started_ || !b->enabled_ || !b->gameObject()->activeInHierarchy_) continue;
    Call(*b, hook);
    // The default bodies clear the hook; the entry itself goes at the next pass.
  }
}

Coroutine Engine::StartCoroutine(MonoBehaviour& owner, IEnumerator routine) {
  IEnumerator::Handle h = routine.Release();
  if (!h) return {};
  if (owner.IsDestroyed() || !owner.gameObject()->activeInHierarchy()) {
    h.destroy();
    Debug::LogWarning("Coroutine couldn't be started because the the game object '" + owner.name() +
                      "' is inactive!");
    return {};
  }
  std::uint64_t id = nextCoroutineId_++;
  coroutines_.push_back({id, h, &owner, 0, frameCount_, false, false});
  ++owner.coroutines_;
  owner.gameObject()->Unsettle(owner);
  ResumeCoroutine(coroutines_.size() - 1);
  return {id};
}

bool Engine::ResumeCoroutine(size_t index) {
  IEnumerator::Handle h = coroutines_[index].handle;
  coroutines_[index].running = true;
  {
    ReapHold hold(*this);
    h.resume();
  }
  // Nothing is reaped while a coroutine runs and entries are only appended, so the index holds.
  CoEntry& e = coroutines_[index];
  e.running = false;
  auto& p = h.promise();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& ex) {
      Debug::LogError(std::string("Coroutine stopped by an exception: ") + ex.what());
    } catch (...) {
      Debug::LogError("Coroutine stopped by an exception");
    }
    e.dead = true;
  }
  if (e.dead || h.done()) {
    FinishCoroutine(e);
    return false;
  }
  e.frame = frameCount_;
  if (p.wait == IEnumerator::Wait::Seconds) e.resumeAt = time_ + p.seconds;
  return true;
}

void Engine::FinishCoroutine(CoEntry& e) {
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
    --e.owner->coroutines_;
  }
  e.dead = true;
}

void Engine::StopCoroutine(Coroutine c) {
  if (c.id == 0) return;
  for (auto& e : coroutines_)
    if (e.id == c.id && !e.dead) {
      e.dead = true;
      if (!e.running) FinishCoroutine(e);  // a running one is finished when it suspends
      return;
    }
}

void Engine::StopCoroutines(MonoBehaviour& owner) {
  if (owner.coroutines_ == 0) return;
  for (auto& e : coroutines_)
    if (e.owner == &owner && !e.dead) {
      e.dead = true;
      if (!e.running) FinishCoroutine(e);
    }
}

void Engine::RunCoroutines() {
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    CoEntry& e = coroutines_[i];
    if (e.dead || e.running || e.frame >= frameCount_) continue;
    auto& p = e.handle.promise();
    bool ready = false;
    switch (p.wait) {
      case IEnumerator::Wait::Seconds: ready = time_ >= e.resumeAt; break;
      case IEnumerator::Wait::Other: {
        ready = true;
        for (auto& o : coroutines_)
          if (o.id == p.other && !o.dead) ready = false;
        break;
      }
      default: ready = true; break;
    }
    if (ready) ResumeCoroutine(i);
  }
}

void Engine::Step(float dt) {
  if (quit_) return;
  inFrame_ = true;
  dt = std::clamp(dt, 0.0f, kMaximumDeltaTime);
  ++frameCount_;
  time_ += dt;
  deltaTime_ = dt;
  Input::BeginFrame();
  // Work the native services posted to the main thread, and their run-loop timers.
  os::MainQueue::Main().Pump();
  DeliverSentMessages();
  RunStarts();
  RunUpdates(updates_, MonoBehaviour::kUpdate);
  RunCoroutines();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i](dt);
  RunUpdates(lateUpdates_, MonoBehaviour::kLateUpdate);
  FlushDestroys();
  inFrame_ = false;
  if (pendingLoad_) {
    auto build = std::move(pendingLoad_);
    pendingLoad_ = nullptr;
    DoLoadScene(build);
  }
}

namespace {
constexpr size_t kLoadRoom = 2, kCoroutineRoom = 256;
}  // namespace

void Engine::LoadScene(const std::function<void()>& build) {
  if (inFrame_)
    pendingLoad_ = build;  // at the end of this frame, as the engine does
  else
    DoLoadScene(build);
}

void Engine::DoLoadScene(const std::function<void()>& build) {
  std::vector<Ref<GameObject>> roots;
  for (auto& go : objects_)
    if (!go->IsDestroyed() && !go->transform_->parent() && !go->dontDestroyOnLoad_) roots.push_back(go.get());
  for (auto& r : roots)
    if (GameObject* go = r.get()) DestroyNow(*go);
  Reap();
  BeginAwakeBatch();
  try {
    build();
  } catch (...) {
    EndAwakeBatch();
    throw;
  }
  EndAwakeBatch();
  // Room taken now for what play adds to the scene: a list reaching a new high in a frame of play
  // would move every entry (kLoadRoom times what the scene holds; the coroutines of a busy round).
  for (auto* list : {&updates_, &lateUpdates_}) list->reserve(list->size() * kLoadRoom);
  coroutines_.reserve(kCoroutineRoom);
}

void Engine::DestroyEverything() {
  std::vector<Ref<GameObject>> roots;
  for (auto& go : objects_)
    if (!go->IsDestroyed() && !go->transform_->parent()) roots.push_back(go.get());
  for (auto& r : roots)
    if (GameObject* go = r.get()) DestroyNow(*go);
  Reap();
  if (reapHolds_ == 0) objects_.clear();  // else the engine's own end frees them
}

void Engine::Quit() {
  if (quit_) return;
  ForEachBehaviour([](MonoBehaviour& b) {
    if (b.awoken_) b.OnApplicationQuit();
  });
  PlayerPrefs::Save();
  Social::Flush();
  quit_ = true;
  DestroyEverything();
}

void Engine::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  if (paused) {
    PlayerPrefs::SaveInBackground();  // off the frame: the writer thread does it
    Social::Flush();
  }
  ForEachBehaviour([&](MonoBehaviour& b) {
    if (b.awoken_) b.OnApplicationPause(paused);
  });
}

void Engine::Run(Backend& backend) {
  // The first frame counts one frame's time, as every later one does on a manual clock.
  double last = backend.Now() - (targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 0.0);
  // How late the last sleep woke (at most a frame): the next one is that much shorter, so a
  // desktop whose sleeps overshoot still shows its target frame rate.
  double lateness = 0;
  while (!quitRequested_ && !quit_) {
    {
      ReapHold hold(*this);  // input handlers may destroy the objects they run on
      backend.PollEvents(*this);
    }
    if (quitRequested_) break;
    if (paused_) {
      backend.WaitEvents(*this);
      last = backend.Now();  // time stands still while in the background
      continue;
    }
    double now = backend.Now();
    Step(static_cast<float>(now - last));
    last = now;
    backend.Render(*this);
    if (targetFrameRate_ > 0) {
      const double frame = 1.0 / targetFrameRate_;
      const double rest = now + frame - backend.Now() - lateness;
      lateness = 0;
      if (rest > 0) {
        const double wake = backend.Now() + rest;
        backend.Sleep(rest);
        lateness = std::clamp(backend.Now() - wake, 0.0, frame);
      }
    }
  }
  Quit();
}

}  // namespace engine

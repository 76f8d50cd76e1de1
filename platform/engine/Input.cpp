/*
 * Turns key, mouse and touch events into state that game code can poll once per frame. The Inject
 * calls append to a queue under a mutex, and BeginFrame takes that queue and applies it in arrival
 * order to the state the getters read. The getters take no lock, so they belong on the thread that
 * calls BeginFrame and Reset. Presses and releases stay visible from one BeginFrame to the next,
 * while held keys, held buttons and the mouse position persist until an event or Reset changes
 * them.
 */
#include "platform/engine/Input.h"

#include <mutex>
#include <unordered_set>

namespace engine {
namespace {

struct Event {
  enum Kind { Key, Mouse, MouseMove, TouchEv } kind;
  // Holds the key code, the button index or the finger id, depending on kind; a plain mouse move
  // leaves it 0.
  int code;
  bool down;
  Vector2 pos;
  TouchPhase phase;
};

struct State {
  std::mutex mutex;  // events may be injected from another thread
  std::vector<Event> queue;
  std::vector<Event> frame;  // the events being applied; the two buffers trade places each frame
  std::unordered_set<int> held, down, up;
  bool mouseHeld[3] = {}, mouseDown[3] = {}, mouseUp[3] = {};
  Vector2 mouse;
  std::vector<Touch> touches;
};

State& st() {
  // Built on first use, which the language makes thread-safe, so an injecting thread may be the
  // first caller.
  static State s;
  return s;
}

}  // namespace

bool Input::GetKeyDown(KeyCode k) { return st().down.count(static_cast<int>(k)) > 0; }
bool Input::GetKey(KeyCode k) { return st().held.count(static_cast<int>(k)) > 0; }
bool Input::GetKeyUp(KeyCode k) { return st().up.count(static_cast<int>(k)) > 0; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && st().mouseDown[b]; }
bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && st().mouseHeld[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && st().mouseUp[b]; }
Vector2 Input::mousePosition() { return st().mouse; }
int Input::touchCount() { return static_cast<int>(st().touches.size()); }
Touch Input::GetTouch(int i) {
  auto& t = st().touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[static_cast<size_t>(i)] : Touch{};
}

void Input::InjectKey(KeyCode k, bool down) {
  std::lock_guard lock(st().mutex);
  st().queue.push_back({Event::Key, static_cast<int>(k), down, {}, TouchPhase::Began});
}
void Input::InjectMouseButton(int button, bool down) {
  std::lock_guard lock(st().mutex);
  st().queue.push_back({Event::Mouse, button, down, {}, TouchPhase::Began});
}
void Input::InjectMousePosition(Vector2 p) {
  std::lock_guard lock(st().mutex);
  st().queue.push_back({Event::MouseMove, 0, false, p, TouchPhase::Began});
}
void Input::InjectTouch(int fingerId, Vector2 p, TouchPhase phase) {
  std::lock_guard lock(st().mutex);
  st().queue.push_back({Event::TouchEv, fingerId, false, p, phase});
}

void Input::BeginFrame() {
  State& s = st();
  std::vector<Event>& events = s.frame;
  events.clear();
  {
    std::lock_guard lock(s.mutex);
    // Swapping keeps the lock short and hands the emptied buffer, with its capacity, back to the
    // injectors.
    events.swap(s.queue);
  }
  s.down.clear();
  s.up.clear();
  for (int b = 0; b < 3; ++b) s.mouseDown[b] = s.mouseUp[b] = false;
  // Touches that ended last frame are gone; the others stand still unless they move.
  std::erase_if(s.touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : s.touches) t.phase = TouchPhase::Stationary;
  for (size_t i = 0; i < events.size(); ++i) {
    const Event& e = events[i];
    // A second press of a key or button, or the end of a touch that began, in the same frame
    // waits for the next frame, so that every press is seen once.
    bool again = false;
    if (e.kind == Event::Key) again = e.down && s.down.count(e.code);
    if (e.kind == Event::Mouse) again = e.down && e.code >= 0 && e.code < 3 && s.mouseDown[e.code];
    if (e.kind == Event::TouchEv && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled))
      for (const auto& t : s.touches) again |= t.fingerId == e.code && t.phase == TouchPhase::Began;
    if (again) {
      std::lock_guard lock(s.mutex);
      // Event i and all after it return ahead of anything injected meanwhile, which preserves
      // order. For press, release, press of one key, this frame reports down and up with the key
      // not held; the second press is applied next frame.
      s.queue.insert(s.queue.begin(), events.begin() + static_cast<long>(i), events.end());
      break;
    }
    switch (e.kind) {
      case Event::Key:
        if (e.down) {
          // Only a key that was not held counts as pressed, so repeated down events while it is
          // held are ignored.
          if (s.held.insert(e.code).second) s.down.insert(e.code);
        } else if (s.held.erase(e.code)) {
          s.up.insert(e.code);
        }
        break;
      case Event::Mouse:
        if (e.code < 0 || e.code >= 3) break;
        if (e.down && !s.mouseHeld[e.code]) s.mouseDown[e.code] = true;
        if (!e.down && s.mouseHeld[e.code]) s.mouseUp[e.code] = true;
        // Updated last, because both tests above compare the event with the previous held state.
        s.mouseHeld[e.code] = e.down;
        break;
      case Event::MouseMove: s.mouse = e.pos; break;
      case Event::TouchEv: {
        Touch* found = nullptr;
        for (auto& t : s.touches)
          if (t.fingerId == e.code) found = &t;
        // An unknown finger gets a touch whatever its phase: a first Moved shows as Began, a first
        // Ended shows as Ended for one frame.
        if (!found) {
          s.touches.push_back({e.code, e.pos, TouchPhase::Began});
          found = &s.touches.back();
          if (e.phase == TouchPhase::Began) break;
        }
        found->position = e.pos;
        // A touch that began this frame keeps Began until the next one.
        if (!(found->phase == TouchPhase::Began && e.phase == TouchPhase::Moved)) found->phase = e.phase;
        break;
      }
    }
  }
}

// Held keys and buttons are dropped without reporting a release, and a later release event for
// them reports none either.
void Input::Reset() {
  State& s = st();
  std::lock_guard lock(s.mutex);
  s.queue.clear();
  s.held.clear();
  s.down.clear();
  s.up.clear();
  for (int b = 0; b < 3; ++b) s.mouseHeld[b] = s.mouseDown[b] = s.mouseUp[b] = false;
  s.mouse = {};
  s.touches.clear();
}

}  // namespace engine

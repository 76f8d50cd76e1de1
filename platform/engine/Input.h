#pragma once
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// Key codes as the engine numbers them.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  A = 97,
  L = 108,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  F11 = 292,
  F12 = 293,
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  TouchPhase phase = TouchPhase::Began;
};

// Keyboard, mouse and touch state of the current frame. Backends and tests inject events; they
// take effect at the start of the next frame, and "down"/"up" hold for that one frame only.
struct Input {
  static bool GetKeyDown(KeyCode k);
  static bool GetKey(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();  // pixels, origin bottom-left
  static int touchCount();
  static Touch GetTouch(int index);

  static void InjectKey(KeyCode k, bool down);
  static void InjectMouseButton(int button, bool down);
  static void InjectMousePosition(Vector2 pixels);
  static void InjectTouch(int fingerId, Vector2 pixels, TouchPhase phase);

  // Applies the injected events; the engine calls it at the start of each frame.
  static void BeginFrame();
  static void Reset();
};

}  // namespace engine

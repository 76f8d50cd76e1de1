#pragma once

namespace native {

// What this system adds to the application delegate's hooks; the engine's own work in each
// hook stays the engine's. The desktop game runs the launch hook at start-up and the background
// and foreground hooks when its window loses and regains focus.
class UnityAppController {
 public:
  // After the engine's launch work: the icon badge to 0, then the game-service SDK started with
  // the product key, the platform word and the service id and secret of the settings.
  static bool didFinishLaunchingWithOptions();
  static bool willFinishLaunchingWithOptions() { return true; }
  static void registKuvKit();
  static void applicationDidEnterBackground();
  static void applicationWillEnterForeground();
  // Badge, sound and alert; nothing calls it.
  static void registNotificationSettings();
  // From now on the engine's pause and resume (the window losing and regaining focus, or being
  // minimised) run the background and foreground hooks.
  static void ForwardFocusChanges();

  static constexpr const char* kProductKey = "wicket_pebblequest_prod";
  static constexpr const char* kPlatform = "apple";
};

}  // namespace native

/*
 * Carries messages from any thread to named objects: UnitySendMessage copies the texts into a
 * locked queue, and DeliverSentMessages hands them on in order of arrival.
 */
#include "platform/engine/SendMessage.h"

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

struct Message {
  std::string object, method, text;
};

std::mutex g_mutex;
std::vector<Message> g_queue;

}  // namespace

void DeliverSentMessages() {
  std::vector<Message> batch;
  {
    std::lock_guard lock(g_mutex);
    // The lock covers only the swap, so a handler may send again without deadlock; that message
    // waits for the next delivery.
    batch.swap(g_queue);
  }
  for (const Message& m : batch) {
    GameObject* go = GameObject::Find(m.object);
    if (!go) {
      Debug::LogWarning("SendMessage: object " + m.object + " not found!");
      continue;
    }
    bool received = false;
    for (auto* b : go->GetComponents<MonoBehaviour>())
      if (!b->IsDestroyed() && b->ReceiveMessage(m.method, m.text)) received = true;
    if (!received) Debug::LogWarning("SendMessage " + m.method + " has no receiver!");
  }
}

}  // namespace engine

extern "C" void UnitySendMessage(const char* objectName, const char* methodName, const char* message) {
  if (!objectName || !methodName) return;
  std::lock_guard lock(engine::g_mutex);
  // A null text arrives as an empty one.
  engine::g_queue.push_back({objectName, methodName, message ? message : ""});
}

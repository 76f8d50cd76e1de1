#pragma once
// Messages from native code to named objects: callable from any thread; delivered on the main
// thread at the start of the next frame to the handlers that the object's behaviours registered
// (MonoBehaviour::RegisterMessage).

extern "C" void UnitySendMessage(const char* objectName, const char* methodName, const char* message);

namespace engine {
// Delivers the queued messages; the engine calls it once a frame.
void DeliverSentMessages();
}  // namespace engine

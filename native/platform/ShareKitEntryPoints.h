#pragma once
// The C entry points of the messaging app's share proxy. Texts are zero-terminated UTF-8 and none
// may be null (a null is refused with a log line); the scene passes unchanged.
extern "C" {
void ShareKitShareImage(const char* imagePath, int scene);
void ShareKitShareAppContent(const char* title, const char* description, const char* imagePath, const char* url,
                             int scene);
}

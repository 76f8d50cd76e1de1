#pragma once
// The C entry points of the native platform proxy. Texts are zero-terminated UTF-8 and none may
// be null (a null is refused with a log line); PlatformGetCurrentLanguage gives a new buffer from
// the C allocator, which the caller frees.
extern "C" {
void PlatformShare(const char* text, const char* imagePath, const char* url);
void PlatformOpenApp(const char* identifier, bool isInAppOpen);
void PlatformRegistNotificationSettings();
void PlatformShowDialog(const char* title, const char* message, const char* cancel, const char* other1,
                        const char* other2, const char* gameObjectName);
void PlatformStartRecording();
void PlatformStopRecording();
void PlatformDisplayRecordingContent();
bool PlatformIsRecordingAvailable();
char* PlatformGetCurrentLanguage();
}

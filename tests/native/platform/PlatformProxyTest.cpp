/*
 * Drives the platform entry points as the game would and observes the results from outside:
 * dialogs on a scripted desktop, shares and opened pages in the outbox, answers in a callback
 * receiver, and refusals in the captured log. A dialog call only queues its alert, so these tests
 * run a frame before they look for an answer. Device version, idiom and headless answer come from
 * settings, which a test changes before the call that reads them. The opener tests go below the
 * entry points and start a real script to see which arguments reach it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "native/platform/PlatformProxyEntryPoints.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/os/Application.h"
#include "platform/os/Files.h"
#include "tests/native/platform/NativeProxyFixture.h"

namespace tc::test {
namespace {

using jxnative::JXIOSPlatformProxy;

using PlatformProxyNativeTest = NativeProxyTest;

TEST_F(PlatformProxyNativeTest, DialogShowsTheButtonsUpToTheFirstEmptyLabelAndSendsThePressedIndex) {
  struct Case {
    const char* other1;
    const char* other2;
    int press;
    std::vector<std::string> buttons;
  };
  // The list of buttons ends at the first empty label, so in the first case "Later" is dropped
  // although it has text. The pressed index counts Cancel as 0, so "Later" in the last case is 2.
  const Case cases[] = {
      {"", "Later", 0, {"Cancel"}},
      {"OK", "", 1, {"Cancel", "OK"}},
      {"OK", "Later", 2, {"Cancel", "OK", "Later"}},
  };
  auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<CallbackReceiver>();
  // Without an attached desktop the answer would come from the settings and nothing would be
  // recorded in shown. TearDown detaches it again.
  os::Desktop::Attach(&desktop_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.other1) + "/" + c.other2);
    desktop_.shown.clear();
    receiver->got.clear();
    desktop_.press = c.press;
    PlatformShowDialog("Title", "Message", "Cancel", c.other1, c.other2, "Receiver");
    EXPECT_TRUE(desktop_.shown.empty()) << "the alert shows after the call has returned";
    // One frame both shows the queued alert and delivers its answer to the receiver.
    Frame();
    ASSERT_EQ(desktop_.shown.size(), 1u);
    EXPECT_EQ(desktop_.shown[0].title, "Title");
    EXPECT_EQ(desktop_.shown[0].buttons, c.buttons);
    EXPECT_EQ(desktop_.shown[0].cancelIndex, 0);
    EXPECT_EQ(receiver->got, std::vector<std::string>{"dialog," + std::to_string(c.press)});
  }
}

TEST_F(PlatformProxyNativeTest, AnswersGoToTheObjectNamedByTheLatestDialog) {
  auto* first = engine::GameObject::Create("First")->AddComponent<CallbackReceiver>();
  auto* second = engine::GameObject::Create("Second")->AddComponent<CallbackReceiver>();
  os::Desktop::Attach(&desktop_);
  desktop_.press = 2;
  PlatformShowDialog("A", "", "Cancel", "One", "Two", "First");
  PlatformShowDialog("B", "", "Cancel", "One", "Two", "Second");
  Frame();
  // Both alerts are still queued when the second call replaces the receiver's name, so even the
  // answer to dialog A goes to Second.
  EXPECT_TRUE(first->got.empty());
  EXPECT_EQ(second->got, (std::vector<std::string>{"dialog,2", "dialog,2"}));
}

TEST_F(PlatformProxyNativeTest, HeadlessTheSettingsAnswerAndAnAnswerNamingNoButtonCancels) {
  auto* receiver = engine::GameObject::Create("Receiver")->AddComponent<CallbackReceiver>();
  // No desktop is attached here, so alert_answer picks the button by index: 1 is OK.
  Settings({{"platform", {{"alert_answer", 1}}}});
  PlatformShowDialog("T", "M", "Cancel", "OK", "", "Receiver");
  Frame();
  // The buttons are Cancel and OK, indexes 0 and 1. Index 5 is outside them, so the answer becomes
  // Cancel's 0 and the log says why.
  Settings({{"platform", {{"alert_answer", 5}}}});
  PlatformShowDialog("T", "M", "Cancel", "OK", "", "Receiver");
  Frame();
  EXPECT_EQ(receiver->got, (std::vector<std::string>{"dialog,1", "dialog,0"}));
  EXPECT_TRUE(log_.Contains("names no button"));
}

TEST_F(PlatformProxyNativeTest, NothingIsSentBeforeADialogHasNamedAnObject) {
  // The captured engine log is static and this fixture's SetUp does not clear it, so lines from an
  // earlier test could otherwise fail the check below.
  engine::Debug::ClearCaptured();
  // SetUp has reset the proxy, so no receiver name is left over from another test's dialog.
  JXIOSPlatformProxy::sharedManager().sendMessageToUnity("dialog,1");
  Frame();
  EXPECT_FALSE(engine::Debug::Contains("SendMessage"));
}

TEST_F(PlatformProxyNativeTest, PhoneShareRecordsTextLinkAndPictureFallingBackToTheBundlePicture) {
  const std::string picture = Picture("shot.png", 40, 30);
  PlatformShare("Climb with me", picture.c_str(), "https://example.com/game");
  // A path that cannot be read does not stop the share; the bundle picture takes its place.
  PlatformShare("No picture", "/nonexistent/shot.png", "https://example.com/game");
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 2u);
  const auto first = os::Outbox::Read(entries[0]);
  EXPECT_EQ(first["kind"], "share");
  EXPECT_EQ(first["text"], "Climb with me");
  EXPECT_EQ(first["url"], "https://example.com/game");
  // The record's image field is a file name relative to the entry's own folder, which is why the
  // entry path is passed along.
  auto shared = OutboxPicture(entries[0], first["image"]);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->width(), 40);
  auto fallback = OutboxPicture(entries[1], os::Outbox::Read(entries[1])["image"]);
  const auto bundle = os::Image::Named(JXIOSPlatformProxy::kDefaultShareImage);
  ASSERT_TRUE(fallback && bundle);
  // Comparing all pixels works because the fallback picture is stored without loss.
  EXPECT_EQ(fallback->pixels(), bundle->pixels());
  EXPECT_EQ(log_.Count("UIActivityViewController completion..."), 2);
}

TEST_F(PlatformProxyNativeTest, ShareWithoutAnyPictureShowsNothing) {
  ::setenv("TAPCLIMB_ASSETS", sandbox_.Root().c_str(), 1);
  // The assets folder points at the sandbox root, which holds no bundle picture, so both the given
  // path and the fallback fail. The variable is unset before the checks so that later tests find
  // the real assets again.
  PlatformShare("text", "", "https://example.com");
  ::unsetenv("TAPCLIMB_ASSETS");
  EXPECT_TRUE(os::Outbox::Entries().empty());
  EXPECT_TRUE(log_.Contains("no picture to share"));
}

TEST_F(PlatformProxyNativeTest, OnATabletASecondShareClosesTheOpenPopover) {
  Settings({{"device", {{"idiom", 1}}}});
  // The popover stays open between calls, and a call that finds it open closes it without sharing.
  // Three calls therefore leave two entries and an open popover.
  for (int i = 0; i < 3; ++i) PlatformShare("t", "", "https://example.com");
  // open, close, open again
  EXPECT_EQ(os::Outbox::Entries().size(), 2u);
  EXPECT_TRUE(JXIOSPlatformProxy::sharedManager().activityPopover()->isPopoverVisible());
}

TEST_F(PlatformProxyNativeTest, StorePagesOpenOnlyForNumericApplicationIds) {
  Settings({{"platform", {{"store_link_prefix", "https://store.example/app/id"}}}});
  PlatformOpenApp("1234567", false);
  // The flag makes no difference to the recorded address: both calls yield the same url below.
  PlatformOpenApp("1234567", true);
  // An id must be digits only, not empty and not overlong: the last one is all digits but has 23
  // of them. Each of the six leaves one log line and no outbox entry.
  for (const char* id : {"123;touch pwned", "123 456", "$(id)", "", "../1", "12345678901234567890123"})
    PlatformOpenApp(id, false);
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 2u);
  for (const auto& e : entries) {
    EXPECT_EQ(os::Outbox::Read(e)["kind"], "open-url");
    EXPECT_EQ(os::Outbox::Read(e)["url"], "https://store.example/app/id1234567");
  }
  EXPECT_EQ(log_.CountContaining("not a numeric application id"), 6);
}

TEST_F(PlatformProxyNativeTest, TheOpenerGetsTheAddressAsOneArgumentAndNoShellEverSeesIt) {
  // A stand-in opener that writes down the arguments it was given, one per line.
  const auto got = sandbox_.Root() / "argv.txt";
  const auto program = sandbox_.Root() / "opener";
  // Streaming a path puts it in quotes, so the script reads "…/argv.txt".tmp, which the shell
  // joins into one word. Writing to the .tmp name and then renaming makes argv.txt appear
  // complete, so the wait below can go by its existence alone.
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " << got << ".tmp && mv "
                         << got << ".tmp " << got << "\n";
  ::chmod(program.c_str(), 0700);
  os::UrlOpener::SetProgramForTests(program);
  // Through a shell, each of these would run touch; as one argument they are only text.
  const std::string sneaky = "https://example.com/p?q=x;touch$IFS'pwned';y=$(touch$IFS'pwned2')&z=`id`";
  EXPECT_FALSE(os::UrlOpener::Open(sneaky)) << "a backtick is no URL character";
  // The same address without the backtick part passes the check, so it really reaches the opener.
  const std::string url = "https://example.com/p?q=x;touch$IFS'pwned';y=$(touch$IFS'pwned2')";
  // The touch commands name relative files. Working inside the sandbox means that a shell, if one
  // ran them, would create pwned and pwned2 just where the last two checks look.
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(sandbox_.Root());
  const bool started = os::UrlOpener::Open(url);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The opener runs as a process of its own, so its file may appear after Open has returned. The
  // deadline keeps a failed start from hanging the test.
  while (started && !std::filesystem::exists(got) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::filesystem::current_path(cwd);
  // Asserted only after the working directory is restored, because a failed ASSERT leaves the test
  // at once.
  ASSERT_TRUE(started);
  // The script writes one line per argument, so an address split in two would show as two lines.
  EXPECT_EQ(os::ReadFile(got).value_or(""), url + "\n");
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Root() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(sandbox_.Root() / "pwned2"));
}

TEST(UrlOpenerTest, OnlyPlainHttpAndHttpsAddressesAreOpenable) {
  // The scheme is matched without regard to case, and an IPv6 host with a port is accepted.
  // Quotes, dollar signs and semicolons are legal URL characters and must pass.
  for (const char* ok : {"http://example.com", "https://example.com/a/b?c=d&e=f#g", "HTTPS://Example.com/%20x",
                         "https://[::1]:8080/", "https://example.com/a;b,c(d)*+$!'"})
    EXPECT_TRUE(os::UrlOpener::IsOpenable(ok)) << ok;
  for (const char* bad : {"", "example.com", "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)",
                          "https://", "https:///path", "https://exa mple.com", "https://example.com/\"x",
                          "https://example.com/`id`", "https://example.com/\nx", "https://example.com/<x>",
                          "https://example.com/\\x", "https://example.com/{x}", "https://ex\xc3\xa4mple.com",
                          "-https://example.com"})
    EXPECT_FALSE(os::UrlOpener::IsOpenable(bad)) << bad;
}

TEST_F(PlatformProxyNativeTest, RecordingIsUnavailableAndItsCallsDoNothing) {
  for (const char* version : {"8.4", "9.3"}) {
    SCOPED_TRACE(version);
    Settings({{"device", {{"system_version", version}}}});
    // Cleared after the settings change, so that only lines from the recording calls would count.
    log_.Clear();
    EXPECT_FALSE(PlatformIsRecordingAvailable());
    PlatformStartRecording();
    PlatformStopRecording();
    PlatformDisplayRecordingContent();
    EXPECT_TRUE(log_.Lines().empty());
  }
}

TEST_F(PlatformProxyNativeTest, NotificationPermissionIsAskedFromSystemVersion8) {
  // Registrations are static and outlive a test, so the list is emptied first. The single entry
  // expected at the end also shows that the call under 7.1 added nothing.
  os::Application::ClearNotificationRegistrations();
  Settings({{"device", {{"system_version", "7.1"}}}});
  PlatformRegistNotificationSettings();
  EXPECT_TRUE(os::Application::NotificationRegistrations().empty());
  Settings({{"device", {{"system_version", "8.0"}}}});
  PlatformRegistNotificationSettings();
  EXPECT_EQ(os::Application::NotificationRegistrations(), std::vector<std::string>{"settings:7"});
}

TEST_F(PlatformProxyNativeTest, CurrentLanguageIsThePhonesTagInANewBufferEveryCall) {
  struct Case {
    const char* language;  // LANGUAGE
    const char* lang;      // LANG
    const char* tag;
  };
  // The region picks the Chinese script: CN gives Hans, TW and HK give Hant. The C locale counts
  // as English. A LANGUAGE value beats LANG and its first entry is taken, so zh_TW:en gives
  // zh-Hant-TW although LANG is en_US.
  const Case cases[] = {
      {"", "zh_CN.UTF-8", "zh-Hans-CN"}, {"", "zh_TW.UTF-8", "zh-Hant-TW"}, {"", "zh_HK.UTF-8", "zh-Hant-HK"},
      {"", "en_US.UTF-8", "en-US"},      {"", "C", "en"},                   {"zh_TW:en", "en_US.UTF-8", "zh-Hant-TW"},
      {"fr", "zh_CN.UTF-8", "fr"},
  };
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // LC_ALL and LC_MESSAGES would override LANG, so they are removed before the cases run.
  for (const Case& c : cases) {
    ::setenv("LANGUAGE", c.language, 1);
    ::setenv("LANG", c.lang, 1);
    char* a = PlatformGetCurrentLanguage();
    char* b = PlatformGetCurrentLanguage();
    ASSERT_TRUE(a && b);
    // Both buffers are still held here, so different addresses prove separate allocations. The
    // caller owns each one and releases it with free.
    EXPECT_NE(a, b);
    EXPECT_STREQ(a, c.tag) << c.language << " " << c.lang;
    EXPECT_STREQ(b, c.tag);
    std::free(a);
    std::free(b);
  }
  ::unsetenv("LANGUAGE");
  ::unsetenv("LANG");
}

TEST_F(PlatformProxyNativeTest, NullTextsAreRefused) {
  PlatformShare(nullptr, "", "https://example.com");
  PlatformOpenApp(nullptr, false);
  PlatformShowDialog("t", nullptr, "c", "", "", "Receiver");
  // A dialog that had been queued after all would show only now.
  Frame();
  EXPECT_TRUE(os::Outbox::Entries().empty());
  // One line for each of the three calls; the dialog is refused even though its title is present.
  EXPECT_EQ(log_.CountContaining("is null"), 3);
}

}  // namespace
}  // namespace tc::test

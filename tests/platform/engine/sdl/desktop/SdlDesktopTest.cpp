/*
 * Checks how a message box request turns into SDL button data, that a desktop is the current one
 * just for its own lifetime, and that a screen capture writes an image file of the screen's size.
 */
#include "platform/engine/sdl/SdlDesktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

TEST(SdlDesktopTest, ButtonsKeepTheAlertsOrderWithEscapeOnCancelAndReturnOnTheFirstOther) {
  const os::MessageBoxRequest three{"t", "m", {"Cancel", "OK", "Later"}, 0};
  const auto buttons = engine::sdl::SdlDesktop::Buttons(three);
  ASSERT_EQ(buttons.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[i].buttonid, i);
    // SDL's button data holds its text as a bare char pointer, so the request is a named local
    // that outlives these reads.
    EXPECT_STREQ(buttons[i].text, three.buttons[i].c_str());
  }
  EXPECT_EQ(buttons[0].flags, SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
  EXPECT_EQ(buttons[1].flags, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
  EXPECT_EQ(buttons[2].flags, 0u);

  const os::MessageBoxRequest alone{"t", "m", {"Cancel"}, 0};
  // A lone button has no neighbour to take Return, so it carries both flags.
  EXPECT_EQ(engine::sdl::SdlDesktop::Buttons(alone)[0].flags,
            SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
}

TEST(SdlDesktopTest, AttachedWhileItLives) {
  {
    engine::sdl::SdlDesktop desktop(nullptr);
    EXPECT_EQ(os::Desktop::Current(), &desktop);
  }
  EXPECT_EQ(os::Desktop::Current(), nullptr);
}

}  // namespace

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/sdl/SoftwareScreenCapturer.h"
#include "platform/os/Image.h"

namespace {

TEST(SoftwareScreenCapturerTest, WritesTheScreenAsAPng) {
  // The process id in the name keeps test runs at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("tapclimb-capture-" + std::to_string(::getpid()) + ".png");
  engine::Engine engine;  // an empty scene
  engine::sdl::SoftwareScreenCapturer capturer;
  ASSERT_TRUE(capturer.Capture(path));
  const auto image = os::Image::FromFile(path);
  // The image is already loaded, so the file goes before the checks and a failed one leaves
  // nothing behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), engine::Screen::width());
  EXPECT_EQ(image->height(), engine::Screen::height());
}

}  // namespace

/*
 * Plays generated tones through the SDL_mixer device and checks what its channels report: the
 * channel a source holds, whether it plays or is paused, its volume and its loop count. Calls go
 * in through AudioSource, which passes them to the device set with SetDevice(), and the tests then
 * ask the device itself. The fixture owns that device and detaches it before destroying it. The
 * last test opens a device with an unusable driver and expects null and one logged line.
 */
#include <cmath>
#include <memory>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/sdl/MixerDevice.h"
#include "tests/platform/engine/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1, int frequency = 22050) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->frequency = frequency;
  clip->channels = channels;
  // The frame count is cut to a whole number before it is multiplied by the channels, so an
  // interleaved clip never ends inside a frame: Tone(10, 2, 44100) has 441000 * 2 = 882000
  // samples.
  clip->samples.resize(static_cast<size_t>(seconds * frequency) * static_cast<size_t>(channels));
  for (size_t i = 0; i < clip->samples.size(); ++i) clip->samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.1f);
  return clip;
}

// SDL_mixer on SDL's dummy audio driver (set for every test run): a real mixer, no speaker.
// Clips last ten seconds so that none ends by itself while a test looks at it.
class SoundTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    device_ = sdl::MixerDevice::Open();
    ASSERT_TRUE(device_) << "the dummy audio driver should open";
    AudioSource::SetDevice(device_.get());
  }
  void TearDown() override {
    // Detached first, so that no source is left with a pointer to a destroyed device.
    AudioSource::SetDevice(nullptr);
    device_.reset();
    EngineTest::TearDown();
  }
  AudioSource* Source(const char* name, std::shared_ptr<AudioClip> clip) {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
  }
  std::unique_ptr<sdl::MixerDevice> device_;
};

TEST_F(SoundTest, AClipPlaysOnAChannelAndStops) {
  auto* music = Source("music", Tone(10, 2, 44100));
  EXPECT_EQ(device_->ChannelOf(*music), -1);
  music->Play();
  // Kept in a variable because ChannelOf() gives -1 after Stop(), when this channel still has to
  // be checked.
  int ch = device_->ChannelOf(*music);
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(device_->ChannelPlaying(ch));
  EXPECT_TRUE(music->isPlaying());
  music->Stop();
  EXPECT_FALSE(device_->ChannelPlaying(ch));
  EXPECT_EQ(device_->ChannelOf(*music), -1);
  EXPECT_FALSE(music->isPlaying());

  // Two sources sound at once on their own channels; destroying one silences it.
  auto* sfx = Source("sfx", Tone(10));
  music->Play();
  sfx->Play();
  // Both are looked up before the destroy, since sfx cannot be asked afterwards.
  int a = device_->ChannelOf(*music), b = device_->ChannelOf(*sfx);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  DestroyImmediate(sfx->gameObject());
  EXPECT_FALSE(device_->ChannelPlaying(b));
  EXPECT_TRUE(device_->ChannelPlaying(a));
}

TEST_F(SoundTest, VolumeMuteAndLoopReachTheDevice) {
  auto* music = Source("music", Tone(10));
  music->loop = true;
  music->SetVolume(0.5f);
  music->Play();
  int ch = device_->ChannelOf(*music);
  ASSERT_GE(ch, 0);
  // SDL_mixer volumes run from 0 to 128: 0.5 gives 64, 0.25 gives 32, and 3 is limited to 1 and
  // gives 128.
  EXPECT_EQ(device_->ChannelVolume(ch), 64);
  // In SDL_mixer -1 repeats without end and 0 plays once.
  EXPECT_EQ(device_->ChannelLoops(ch), -1);
  music->SetVolume(0.25f);  // a fade moves the volume while it plays
  EXPECT_EQ(device_->ChannelVolume(ch), 32);
  music->SetVolume(3);  // clamped
  EXPECT_EQ(device_->ChannelVolume(ch), 128);

  music->loop = false;
  music->mute = true;
  music->Play();  // restarts with the new settings
  // Looked up again, as a restart may land on another channel.
  ch = device_->ChannelOf(*music);
  EXPECT_EQ(device_->ChannelLoops(ch), 0);
  EXPECT_EQ(device_->ChannelVolume(ch), 0);
}

TEST_F(SoundTest, PauseAndTheBackgroundHoldWhatSoundsAndGiveBackOnlyThat) {
  auto* music = Source("music", Tone(10));
  auto* jingle = Source("jingle", Tone(10));
  music->Play();
  jingle->Play();
  // This pause comes before the background one, so the device has to keep the two apart when it
  // resumes.
  jingle->Pause();  // paused by the game
  int m = device_->ChannelOf(*music), j = device_->ChannelOf(*jingle);
  EXPECT_TRUE(device_->ChannelPaused(j));
  EXPECT_FALSE(device_->ChannelPaused(m));

  device_->SetBackground(true);
  EXPECT_TRUE(device_->ChannelPaused(m));
  auto* late = Source("late", Tone(10));
  late->Play();  // started in the background: held too
  EXPECT_TRUE(device_->ChannelPaused(device_->ChannelOf(*late)));

  device_->SetBackground(false);
  EXPECT_FALSE(device_->ChannelPaused(m));
  EXPECT_FALSE(device_->ChannelPaused(device_->ChannelOf(*late)));
  EXPECT_TRUE(device_->ChannelPaused(j)) << "what the game paused stays paused";
  jingle->UnPause();
  EXPECT_FALSE(device_->ChannelPaused(j));
}

TEST_F(SoundTest, OneShotsTakeFreeChannelsAndBadClipsAreRefused) {
  auto* sfx = Source("sfx", nullptr);
  sfx->SetVolume(0.5f);
  auto hit = Tone(10);
  for (int i = 0; i < 40; ++i) sfx->PlayOneShot(hit, 0.5f);  // more than the first channels
  int sounding = 0;
  // Adds up booleans over more channels than the 40 sounds need. The ten-second clip keeps early
  // shots from ending before the count.
  for (int ch = 0; ch < 256; ++ch) sounding += device_->ChannelPlaying(ch);
  EXPECT_EQ(sounding, 40);
  EXPECT_EQ(device_->ChannelOf(*sfx), -1) << "one-shots belong to no source";

  Debug::SetEcho(false);
  auto bad = std::make_shared<AudioClip>();
  bad->channels = 0;
  bad->samples = {0.1f, 0.2f};
  auto* broken = Source("broken", bad);
  broken->Play();
  EXPECT_EQ(device_->ChannelOf(*broken), -1);
  EXPECT_TRUE(Debug::Contains("no playable samples"));
  Debug::SetEcho(true);
}

TEST(SoundWithoutDeviceTest, NoDeviceIsOneLineAndSilentPlay) {
  // The audio driver named in the environment is the only one tried.
  const char* was = SDL_getenv("SDL_AUDIODRIVER");
  // Copied at once, because the setenv() below may invalidate the pointer.
  std::string saved = was ? was : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Debug::ClearCaptured();
  Debug::SetEcho(false);
  auto device = sdl::MixerDevice::Open();
  Debug::SetEcho(true);
  // The environment is restored before the checks, since a failed ASSERT leaves the test at once.
  if (saved.empty())
    unsetenv("SDL_AUDIODRIVER");
  else
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  EXPECT_EQ(device, nullptr);
  auto log = Debug::Captured();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("playing silently"), std::string::npos);
}

}  // namespace

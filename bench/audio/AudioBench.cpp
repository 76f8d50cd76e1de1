// The sound's cost per frame: the game's AudioManager with every source of its pools sounding,
// on the real mixer (SDL_mixer on SDL's dummy driver unless SDL_AUDIODRIVER says otherwise).
// Each frame taps both sides (which finds every hit source busy, or restarts the one that just
// ended), keeps the music going and steps the engine; with the setting off the same frame plays
// nothing, which leaves the rest of the scene's frame as the baseline. The audio thread's own mixing is reported
// as the share of one core that the other threads (the mixer) use ("mix_cpu_share").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include <unistd.h>
#include <time.h>

#include "Assets/JXGameCore/Singleton.h"
#include "game/GameScene.h"
#include "game/data/LocalStats.h"
#include "game/services/AudioManager.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/sdl/MixerDevice.h"
#include "platform/os/DataFolder.h"

namespace {

// CPU seconds used by every thread of the process but this one.
double OtherThreadsCpu() {
  double total = 0;
  for (auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    // Fields after the name: state is 3; utime and stime are 14 and 15.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i)
      if (i == 14 || i == 15) ticks += std::stod(field);
    total += ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  timespec self{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &self);
  return total - (static_cast<double>(self.tv_sec) + static_cast<double>(self.tv_nsec) * 1e-9);
}

void AudioFramePoolsFull(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const auto dir = std::filesystem::temp_directory_path() / "tapclimb-bench-audio";
  std::filesystem::create_directories(dir);
  os::SetDataFolder(dir);
  engine::PlayerPrefs::SetDurable(false);
  engine::Debug::SetEcho(false);
  engine::Random::InitState(7);
  jx::ResetSingletonsForTests();
  {
    auto device = engine::sdl::MixerDevice::Open();
    if (!device) {
      state.SkipWithError("no sound device");
      return;
    }
    engine::AudioSource::SetDevice(device.get());
    engine::Engine e;
    e.LoadScene(game::BuildGameScene);
    e.Step(1.0f / 60);
    const bool soundOn = state.range(0) != 0;
    game::LocalStats::Instance()->SetSoundOn(soundOn);
    game::AudioManager* audio = game::AudioManager::Instance;
    audio->SetMusicState(game::MusicState::InGame);
    audio->MeterSource->loop = true;
    game::AudioManager::PlaySound(audio->MeterSource);
    e.Step(1.0f / 60);
    const double cpu0 = OtherThreadsCpu();
    int frames = 0;
    for (auto _ : state) {
      for (size_t i = 0; i < audio->RightHitSources.size(); ++i) audio->PlayRightHitSound();
      for (size_t i = 0; i < audio->LeftHitSources.size(); ++i) audio->PlayLeftHitSound();
      audio->PlayComboSound();
      e.Step(1.0f / 60);
      ++frames;
    }
    const double cpu = OtherThreadsCpu() - cpu0;
    // The dummy driver mixes at the real rate, so CPU per wall second is the cost of mixing.
    state.counters["mix_cpu_share"] = benchmark::Counter(cpu, benchmark::Counter::kIsRate);
    state.counters["frames"] = frames;
    e.Quit();
    engine::AudioSource::SetDevice(nullptr);
  }
  jx::ResetSingletonsForTests();
  std::filesystem::remove_all(dir);
}
// 1: sound on, every pool full; 0: the same frames with the sound setting off, as the baseline.
BENCHMARK(AudioFramePoolsFull)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

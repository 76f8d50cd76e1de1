/*
 * Drives the audio manager through its music states and effect sounds and looks at the sources it
 * plays on. A state change stops the music within the call, while a new clip is started by a later
 * frame, so the tests step the clock before they expect music. The sound setting comes from the
 * shared LocalStats, which the tests switch while sounds play. Most cases use a hand-built manager
 * with short clips; the round test at the end uses the manager of the full game scene and reaches
 * it through the home screen, taps and the player's death.
 */
#include <algorithm>

#include "EngineFixture.h"
#include "GameSceneFixture.h"
#include "Assets/JXGameCore/Singleton.h"
#include "game/content/ContentNames.h"
#include "game/data/LocalStats.h"
#include "game/services/AudioManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/tween/TweenKit.h"

using namespace game;
using engine::AudioClip;
using engine::AudioSource;
using testing_support::EngineTest;

namespace {

// The length of a clip follows from its sample count: half a second gives half of frequency
// samples. The constant 0.1 is enough, since the tests look at play state and time and not at the
// sound itself.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<size_t>(seconds * static_cast<float>(c->frequency)), 0.1f);
  return c;
}

// An AudioManager with one-second music clips and half-second effects, on a manual clock.
class AudioManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
    // The clips are registered before the manager is made, so they can be found whenever it loads
    // its playlists. The vectors keep the same pointers for IsOneOf.
    for (int i = 0; i < content::kGameMusicCount; ++i) {
      game_.push_back(Tone("game" + std::to_string(i), 1.0f));
      engine::Resources::RegisterClip(content::MusicName(content::kGameMusicPrefix, i), game_.back());
    }
    for (int i = 0; i < content::kMenuMusicCount; ++i) {
      menu_.push_back(Tone("menu" + std::to_string(i), 1.0f));
      engine::Resources::RegisterClip(content::MusicName(content::kMenuMusicPrefix, i), menu_.back());
    }
    audio_ = Make();
    ASSERT_EQ(AudioManager::Instance.get(), audio_);
  }
  void TearDown() override {
    engine::Resources::Clear();
    jx::ResetSingletonsForTests();
    EngineTest::TearDown();
  }

  AudioManager* Make() {
    engine::GameObject* go = engine::GameObject::Create("Audio");
    auto* a = go->AddComponent<AudioManager>();
    // Each source gets its own child object, so several can play at once and all go away with the
    // manager's object. Without an argument the clip stays null, to be filled in by the manager.
    auto source = [go](std::shared_ptr<AudioClip> clip = nullptr) {
      auto* s = engine::GameObject::Create("Source", go->transform())->AddComponent<AudioSource>();
      s->clip = std::move(clip);
      return s;
    };
    a->MusicSource = source();
    a->ClickSource = source(Tone("click", 0.5f));
    a->MissSource = source(Tone("miss", 0.5f));
    a->RightHitSources = {source(Tone("hit0", 0.5f)), source(Tone("hit1", 0.5f))};
    a->ComboSource = source();
    a->ComboClips = {Tone("comboA", 0.5f), Tone("comboB", 0.5f)};
    return a;
  }

  AudioSource& music() { return *audio_->MusicSource; }
  // Compares clip pointers, not names, so the playing clip must be the very object that was
  // registered.
  bool IsOneOf(const std::vector<std::shared_ptr<AudioClip>>& set) {
    return std::find(set.begin(), set.end(), music().clip) != set.end();
  }
  void SoundOn(bool on) { LocalStats::Instance()->SetSoundOn(on); }

  std::vector<std::shared_ptr<AudioClip>> game_, menu_;
  AudioManager* audio_ = nullptr;
};

TEST_F(AudioManagerTest, EachStateRunsItsPlaylistAndEveryChangeStopsTheMusic) {
  Frames(3);
  EXPECT_FALSE(music().isPlaying()) << "off at start";

  audio_->SetMusicState(MusicState::Menu);
  Frames(1);
  ASSERT_TRUE(music().isPlaying());
  EXPECT_TRUE(IsOneOf(menu_));
  EXPECT_FLOAT_EQ(music().volume(), AudioManager::kMusicVolume);

  // The same state again keeps the clip going.
  Frames(30);
  // No frame runs between this reading and the next one, so an equal time shows that the clip was
  // not restarted.
  const float into = music().time();
  audio_->SetMusicState(MusicState::Menu);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_FLOAT_EQ(music().time(), into);

  // A finished clip is followed by another of the set, for as long as the state holds.
  for (int i = 0; i < 5; ++i) {
    // A clip lasts 60 frames, so 61 frames always cross the end of one and leave room for the next
    // to start.
    Frames(61);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_TRUE(IsOneOf(menu_));
  }

  // Hold stops at once and starts nothing; the first tap's InGame starts a game clip at 0.5.
  music().SetVolume(0.1f);
  // The volume was lowered just before this, so the later check at kMusicVolume shows that the
  // manager sets it again and does not inherit it.
  audio_->SetMusicState(MusicState::Hold);
  EXPECT_FALSE(music().isPlaying());
  Frames(120);
  EXPECT_FALSE(music().isPlaying());
  audio_->SetMusicState(MusicState::InGame);
  Frames(1);
  EXPECT_TRUE(IsOneOf(game_));
  EXPECT_FLOAT_EQ(music().volume(), AudioManager::kMusicVolume);

  audio_->SetMusicState(MusicState::Off);
  EXPECT_FALSE(music().isPlaying());
  Frames(120);
  EXPECT_FALSE(music().isPlaying());
}

TEST_F(AudioManagerTest, AFadeOfTheLastStateDoesNotSilenceTheNextClip) {
  audio_->SetMusicState(MusicState::Menu);
  Frames(1);
  // The play button fades the menu music out and holds; a quick first tap ends the hold.
  tween::DOFade(audio_->MusicSource, 0, 0.5f);
  audio_->SetMusicState(MusicState::Hold);
  // The fade needs 30 frames and only 6 have passed when InGame begins. If it were still running,
  // it would reach zero 24 frames later, well inside the 40 frames that follow.
  Frames(6);
  audio_->SetMusicState(MusicState::InGame);
  Frames(40);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_FLOAT_EQ(music().volume(), AudioManager::kMusicVolume);
}

TEST_F(AudioManagerTest, TheSoundSettingSilencesMusicAndEffects) {
  audio_->SetMusicState(MusicState::InGame);
  Frames(1);
  ASSERT_TRUE(music().isPlaying());

  // The setting is picked up by the next frame, not by the setter, hence the single step before
  // the music is checked.
  SoundOn(false);
  Frames(1);
  EXPECT_FALSE(music().isPlaying());
  audio_->PlayClickSound();
  audio_->PlayRightHitSound();
  AudioManager::PlaySound(audio_->MissSource);
  EXPECT_FALSE(audio_->ClickSource->isPlaying());
  EXPECT_FALSE(audio_->RightHitSources[0]->isPlaying());
  EXPECT_FALSE(audio_->MissSource->isPlaying());
  // The random-clip sounds still take their clip, silently.
  audio_->ComboSource->clip = nullptr;
  // The clip was cleared first, so a clip found afterwards must have been chosen by this call,
  // even though nothing plays.
  audio_->PlayComboSound();
  EXPECT_NE(audio_->ComboSource->clip, nullptr);
  EXPECT_FALSE(audio_->ComboSource->isPlaying());
  Frames(60);
  EXPECT_FALSE(music().isPlaying());

  // Back on: the music of the state comes back at the next frame.
  SoundOn(true);
  Frames(1);
  EXPECT_TRUE(IsOneOf(game_));
  audio_->PlayComboSound();
  EXPECT_TRUE(audio_->ComboSource->isPlaying());
}

TEST_F(AudioManagerTest, StopSoundStopsWhateverTheSetting) {
  AudioManager::PlaySound(audio_->MissSource);
  ASSERT_TRUE(audio_->MissSource->isPlaying());
  SoundOn(false);
  // No frame has run since the setting changed, so the stop seen here comes from this call.
  AudioManager::StopSound(audio_->MissSource);
  EXPECT_FALSE(audio_->MissSource->isPlaying());
  AudioManager::PlaySound(nullptr);  // a missing source plays nothing
  AudioManager::StopSound(nullptr);
}

TEST_F(AudioManagerTest, HitPoolTakesTheFirstIdleSourceAndDropsATapWhenAllPlay) {
  auto& pool = audio_->RightHitSources;
  audio_->PlayRightHitSound();
  EXPECT_TRUE(pool[0]->isPlaying());
  EXPECT_FALSE(pool[1]->isPlaying());
  // A gap of 6 frames gives the two sources different end times, which the later part of the test
  // relies on.
  Frames(6);
  audio_->PlayRightHitSound();
  EXPECT_TRUE(pool[1]->isPlaying());
  const float first = pool[0]->time(), second = pool[1]->time();
  audio_->PlayRightHitSound();  // both busy: silent, neither is cut
  EXPECT_FLOAT_EQ(pool[0]->time(), first);
  EXPECT_FLOAT_EQ(pool[1]->time(), second);

  // The clips last 30 frames. The first has now run 6 + 26 = 32 frames and is over, while the
  // second has run 26 and has 4 left.
  Frames(26);  // the first has ended, the second still plays
  ASSERT_FALSE(pool[0]->isPlaying());
  ASSERT_TRUE(pool[1]->isPlaying());
  audio_->PlayRightHitSound();
  EXPECT_TRUE(pool[0]->isPlaying());
  EXPECT_NEAR(pool[1]->time(), second + 26.0f / 60.0f, 1e-4f);  // not restarted
}

TEST_F(AudioManagerTest, ASecondManagerLeavesTheFirstInPlaceAndLoadsNothing) {
  AudioManager* second = Make();
  EXPECT_EQ(AudioManager::Instance.get(), audio_);
  EXPECT_TRUE(second->GameMusic.empty());
  EXPECT_TRUE(second->MenuMusic.empty());
  EXPECT_EQ(audio_->GameMusic.size(), static_cast<size_t>(content::kGameMusicCount));
  // The second manager is still alive at this point, yet the instance becomes null: a later
  // manager does not take the place of the one destroyed.
  engine::Destroy(audio_->gameObject());
  Frames(1);
  EXPECT_EQ(AudioManager::Instance.get(), nullptr);
}

// The sounds of a round, in the game's own scene.
class RoundSoundTest : public testing_support::GameSceneTest {};

TEST_F(RoundSoundTest, ARoundHasMusicAndHitSoundsFromTheFirstTapAndSilenceAtDeath) {
  AudioManager* audio = AudioManager::Instance;
  ASSERT_NE(audio, nullptr);
  Frames(1);
  EXPECT_EQ(audio->get_MusicState(), MusicState::Menu);  // the home screen
  EXPECT_TRUE(audio->MusicSource->isPlaying());
  engine::ui::Button* play = UIRoot::Instance()->Home->PlayButton;
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(play->Click());
  EXPECT_EQ(audio->get_MusicState(), MusicState::Hold);
  EXPECT_FALSE(audio->MusicSource->isPlaying());
  EXPECT_TRUE(audio->StartSource->isPlaying());
  // Longer than the second after which the home screen goes away, to show that Hold stays silent
  // until a tap.
  Frames(70);
  EXPECT_FALSE(audio->MusicSource->isPlaying());

  SetPiece(0, Right, 2);
  TapRight();
  EXPECT_EQ(audio->get_MusicState(), MusicState::InGame);
  EXPECT_TRUE(audio->RightHitSources[0]->isPlaying());
  Frames(1);
  EXPECT_TRUE(audio->MusicSource->isPlaying());
  EXPECT_FLOAT_EQ(audio->MusicSource->volume(), AudioManager::kMusicVolume);
  TapWrong();
  EXPECT_TRUE(audio->MissSource->isPlaying());

  // Damage equal to the whole remaining health kills the player in one hit, whatever health the
  // round began with.
  player()->Hit(player()->get_Health(), true);
  EXPECT_EQ(audio->get_MusicState(), MusicState::Off);
  EXPECT_FALSE(audio->MusicSource->isPlaying());
  EXPECT_TRUE(audio->DeathSourceA->isPlaying());
  EXPECT_TRUE(audio->DeathSourceB->isPlaying());
}

}  // namespace

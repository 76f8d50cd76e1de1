// The synthesized clips: well-formed, audible, and music that loops without a click.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/content/ContentNames.h"
#include "game/content/RegisterContent.h"
#include "platform/engine/Resources.h"

namespace {

using engine::Resources;

// Registration runs once for the whole suite, so the tests share one set of clips. They only read
// samples, since a change made by one test could show up in the next.
class ContentSoundTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { content::RegisterContent(); }
  static void TearDownTestSuite() { Resources::Clear(); }
};

struct ClipCase {
  std::string name;
  bool loops;
};

std::vector<ClipCase> AllClips() {
  std::vector<ClipCase> clips;
  for (auto n : {content::kClickClip, content::kRightHitClip, content::kLeftHitClip, content::kMissClip,
                 content::kSpecialAlertClip, content::kSpecialClearClip, content::kStartClip, content::kDeathClipA,
                 content::kDeathClipB, content::kComboClip, content::kLevelCompleteClip})
    clips.push_back({std::string(n), false});
  clips.push_back({std::string(content::kMeterLoopClip), true});
  // Track indices run from 0 to the count minus one, so raising a count brings the new track under
  // every check that uses this list.
  for (int i = 0; i < content::kGameMusicCount; ++i) clips.push_back({content::MusicName(content::kGameMusicPrefix, i), true});
  for (int i = 0; i < content::kMenuMusicCount; ++i) clips.push_back({content::MusicName(content::kMenuMusicPrefix, i), true});
  return clips;
}

TEST_F(ContentSoundTest, EveryClipIsWellFormedAndAudible) {
  for (const ClipCase& c : AllClips()) {
    auto clip = Resources::LoadClip(c.name);
    // A missing clip ends the test here, because the lines below dereference it.
    ASSERT_NE(clip, nullptr) << c.name;
    EXPECT_EQ(clip->frequency, 44100) << c.name;
    EXPECT_EQ(clip->channels, 1) << c.name;
    ASSERT_FALSE(clip->samples.empty()) << c.name;
    double energy = 0;
    bool finite = true, bounded = true;
    for (float s : clip->samples) {
      finite = finite && std::isfinite(s);
      // NaN fails this check as well as the finite one, since any comparison with NaN is false.
      bounded = bounded && s >= -1.0f && s <= 1.0f;
      energy += static_cast<double>(s) * s;
    }
    EXPECT_TRUE(finite) << c.name;
    EXPECT_TRUE(bounded) << c.name;
    // The root mean square must exceed 0.02: a clip holding a constant 0.02 sits right at the
    // limit, and pure silence gives 0.
    EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.02) << c.name << " is too quiet";
    if (!c.loops) {
      EXPECT_LT(clip->length(), 2.0f) << c.name << " is a short effect";
    }
  }
}

TEST_F(ContentSoundTest, LoopsJoinWithoutAClick) {
  for (const ClipCase& c : AllClips()) {
    if (!c.loops) continue;
    const std::vector<float>& s = Resources::LoadClip(c.name)->samples;
    // More than one second of samples is required, which also keeps the divisor below above zero
    // and makes front and back valid.
    ASSERT_GT(s.size(), 44100u) << c.name;
    // The seam is no bigger a step than the signal takes anyway from one sample to the next.
    float typical = 0;
    for (size_t i = 1; i < s.size(); ++i) typical += std::fabs(s[i] - s[i - 1]);
    typical /= static_cast<float>(s.size() - 1);
    const float seam = std::fabs(s.front() - s.back());
    EXPECT_LT(seam, 0.02f) << c.name;
    // The limit scales with the signal: an average step of 0.002 allows a seam of 0.013. Once the
    // average passes roughly 0.0032, the fixed 0.02 above is the tighter bound.
    EXPECT_LT(seam, 6 * typical + 1e-3f) << c.name;
  }
}

TEST_F(ContentSoundTest, MusicTracksAreTunesOfTheirOwn) {
  std::vector<std::string> names;
  for (int i = 0; i < content::kGameMusicCount; ++i) names.push_back(content::MusicName(content::kGameMusicPrefix, i));
  for (int i = 0; i < content::kMenuMusicCount; ++i) names.push_back(content::MusicName(content::kMenuMusicPrefix, i));
  for (size_t a = 0; a < names.size(); ++a) {
    auto ca = Resources::LoadClip(names[a]);
    EXPECT_GT(ca->length(), 8.0f) << names[a];
    // Starting at a + 1 compares each pair once and never a track with itself.
    for (size_t b = a + 1; b < names.size(); ++b)
      EXPECT_NE(ca->samples, Resources::LoadClip(names[b])->samples) << names[a] << " " << names[b];
  }
  // The left and right taps are told apart by ear.
  EXPECT_NE(Resources::LoadClip(std::string(content::kLeftHitClip))->samples,
            Resources::LoadClip(std::string(content::kRightHitClip))->samples);
}

}  // namespace

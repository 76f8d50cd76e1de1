/*
 * Checks that the text cache rasterizes each distinct request once, returns the same entry on a
 * repeat, and drops an entry that nobody asks for over many frames. The tests draw through a small
 * software canvas and watch two counters: size() follows the entries held now, while rasterized()
 * counts drawings made so far and does not fall when an entry goes. Entries are compared by
 * address, so a match means the same entry and not merely an equal picture.
 */
#include "platform/engine/sdl/TextCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/sdl/SoftwareCanvas.h"

namespace {

using engine::sdl::TextCache;

class TextCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here also keeps the test body from running, so a machine without fonts reports a skip
    // and not a row of failures.
    if (!fonts_.HasAnyFont()) GTEST_SKIP() << "no fonts installed (fonts-dejavu-core)";
    ASSERT_TRUE(canvas_.ok()) << canvas_.error();
  }
  engine::sdl::FontLibrary fonts_;
  engine::sdl::SoftwareCanvas canvas_{64, 64};
};

struct Ask {
  const char* what;
  std::string text;
  int size, wrap;
  TextCache::Align align;
  std::string face;
};

TEST_F(TextCacheTest, EachTextSizeWrapAlignmentAndFaceIsDrawnOnceAndKeptApart) {
  TextCache cache(canvas_.renderer(), fonts_);
  const std::vector<Ask> asks = {
      {"a text", "Score 12", 20, 0, TextCache::Align::Left, ""},
      {"another text", "Score 13", 20, 0, TextCache::Align::Left, ""},
      {"another size", "Score 12", 21, 0, TextCache::Align::Left, ""},
      {"wrapped", "Score 12", 20, 40, TextCache::Align::Left, ""},
      {"centred", "Score 12", 20, 40, TextCache::Align::Center, ""},
      {"a named face", "Score 12", 20, 0, TextCache::Align::Left, "DejaVu Sans"},
      // Fields that, joined into one string, would read the same.
      {"face x: and y", "y", 20, 0, TextCache::Align::Left, "x:"},
      {"face x and :y", ":y", 20, 0, TextCache::Align::Left, "x"},
  };
  // The pointers are kept while later requests add more entries, so adding an entry must not move
  // the earlier ones.
  std::vector<const TextCache::Entry*> entries;
  for (const Ask& a : asks) entries.push_back(cache.Get(a.text, a.size, a.wrap, a.align, a.face));
  EXPECT_EQ(cache.rasterized(), asks.size());
  EXPECT_EQ(cache.size(), asks.size());
  for (size_t i = 0; i < asks.size(); ++i) {
    SCOPED_TRACE(asks[i].what);
    ASSERT_NE(entries[i], nullptr);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(entries[i], entries[j]) << asks[j].what;
    // Asked again (from a string of its own), the same entry, drawn nothing new.
    const std::string again = asks[i].text;
    EXPECT_EQ(cache.Get(again, asks[i].size, asks[i].wrap, asks[i].align, asks[i].face), entries[i]);
  }
  EXPECT_EQ(cache.rasterized(), asks.size());
  // Both pairs join to "x:y", so a key made by plain joining would give the second request the
  // first one's picture.
  EXPECT_NE(entries[6]->width, entries[7]->width) << "\":y\" is wider than \"y\"";

  // A runaway size is drawn at the largest one, and is that entry.
  const TextCache::Entry* largest = cache.Get("W", TextCache::kLargestPixelSize, 0, TextCache::Align::Left);
  EXPECT_EQ(cache.Get("W", 100000, 0, TextCache::Align::Left), largest);
  EXPECT_EQ(cache.Get("", 20, 0, TextCache::Align::Left), nullptr);
  EXPECT_EQ(cache.Get("W", 0, 0, TextCache::Align::Left), nullptr);
}

TEST_F(TextCacheTest, ATextNotAskedForAWhileIsLetGoAndDrawnAgainWhenAskedAgain) {
  TextCache cache(canvas_.renderer(), fonts_);
  const TextCache::Entry* kept = cache.Get("kept", 20, 0, TextCache::Align::Left);
  cache.Get("dropped", 20, 0, TextCache::Align::Left);
  // "kept" is asked for in each frame and so stays fresh, while "dropped" ages past the limit.
  for (std::uint64_t f = 0; f < TextCache::kKeepFrames + 30; ++f) {
    EXPECT_EQ(cache.Get("kept", 20, 0, TextCache::Align::Left), kept);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.size(), 1u);
  cache.Get("dropped", 20, 0, TextCache::Align::Left);
  // Three drawings: "kept", "dropped", and "dropped" once more after its entry went.
  EXPECT_EQ(cache.rasterized(), 3u);
}

}  // namespace

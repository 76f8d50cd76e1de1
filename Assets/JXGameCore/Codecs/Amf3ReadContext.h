#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3Traits.h"
#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

class AmfObject;

// The reference tables of one top-level AMF3 read; nothing is shared between reads.
struct Amf3ReadContext {
  // Texts read inline, in order (the empty text never enters). They view the input bytes, or a
  // repaired copy kept below, so the input must outlive the context.
  std::vector<std::string_view> Strings;
  // Objects in order of completion: a nested object takes a lower index than its container.
  std::vector<std::shared_ptr<AmfObject>> Objects;
  // A deque, so that names viewed in one traits stay put while later traits are added.
  std::deque<Amf3Traits> Traits;

  // What each object cost to build, charged again whenever a reference repeats it.
  std::vector<uint64_t> ObjectWeights;
  // Texts whose bytes were not valid UTF-8, as repaired.
  std::deque<std::string> RepairedStrings;
  // Members gather here, one buffer per nesting depth, so that each object's member table is
  // allocated once at its final size. Names are views (of the input, a repaired text or a traits
  // name), made texts only once, in the table.
  std::vector<std::vector<std::pair<std::string_view, Value>>> MemberScratch;
};

}  // namespace jx

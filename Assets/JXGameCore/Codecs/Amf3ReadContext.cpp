#include "Assets/JXGameCore/Codecs/Amf3ReadContext.h"

#include <algorithm>

#include "Assets/JXGameCore/Codecs/AmfObject.h"

namespace jx {

namespace {

// Tables that grew past this many entries are given back after the read rather than kept, so that
// what a thread keeps between reads stays small whatever it read.
constexpr size_t kKeepEntries = 1 << 14;
// The member buffer kept: up to this many members.
constexpr size_t kKeepMembers = 1024;

template <class T, class A>
void ClearKeeping(std::vector<T, A>& v, size_t keep = kKeepEntries) {
  if (v.capacity() > keep) {
    std::vector<T, A>().swap(v);
  } else {
    v.clear();
  }
}

}  // namespace

const uint64_t Amf3ReadContext::kNoMemberRefs[kMemberRefs] = {};

uint32_t Amf3ReadContext::NameOf(Text& text) {
  if (text.Name != kNoName) return text.Name;
  text.Name = NumberName(text);
  // A member naming the text by reference finds its number and charge without the text.
  const size_t place = static_cast<size_t>(&text - Strings.data());
  if (place < kMemberRefs) {
    if (MemberRefTable.empty()) {
      MemberRefTable.resize(kMemberRefs);
      MemberRefs = MemberRefTable.data();
    }
    MemberRefTable[place] = (uint64_t{text.Size} << 32) | text.Name;
  }
  return text.Name;
}

uint32_t Amf3ReadContext::NumberName(const Text& text) {
  std::string_view name = text.View();
  uint32_t h = ValueMap::HashName(name);
  if (NameSlots.size() < Names.size() * 2 + 2) {
    std::vector<uint32_t> slots(NameSlots.empty() ? 64 : NameSlots.size() * 2, 0);
    size_t mask = slots.size() - 1;
    for (uint32_t n = 1; n < Names.size(); ++n) {
      size_t slot = NameHashes[n] & mask;
      while (slots[slot] != 0) slot = (slot + 1) & mask;
      slots[slot] = n + 1;
    }
    NameSlots = std::move(slots);
  }
  size_t mask = NameSlots.size() - 1;
  size_t slot = h & mask;
  for (; NameSlots[slot] != 0; slot = (slot + 1) & mask) {
    uint32_t n = NameSlots[slot] - 1;
    if (NameHashes[n] == h && Names[n] == name) return n;
  }
  uint32_t n = static_cast<uint32_t>(Names.size());
  Names.push_back(name);
  NameHashes.push_back(h);
  NameMarks.push_back(0);
  NameTexts.push_back(nullptr);
  NameSlots[slot] = n + 1;
  EnterNameText(n);  // at once, so that the objects made need not look for it per member
  return n;
}

void Amf3ReadContext::GrowTextValues() {
  TextValues.resize(std::max(Strings.size(), TextValues.size() * 2));  // the new entries are null
}

void Amf3ReadContext::GrowGathered() {
  const size_t top = GatheredCount();
  Gathered.resize(Gathered.empty() ? 64 : Gathered.size() * 2);  // the entries move as bits
  GatherTop = Gathered.data() + top;
  GatherEnd = Gathered.data() + Gathered.size();
}

void Amf3ReadContext::ReleaseGathered() noexcept {
  for (Member* m = Gathered.data(); m != GatherTop; ++m) TakeGathered(*m);
  GatherTop = Gathered.data();
}

const std::string* Amf3ReadContext::EnterNameText(uint32_t name) {
  if (!NameTable) NameTable = new AmfNameTable;
  const std::string* text = &NameTable->names.emplace_back(Names[name]);
  NameTexts[name] = text;
  return text;
}

void Amf3ReadContext::ReleaseNameTable() noexcept {
  if (!NameTable) return;
  if (NameTable->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete NameTable;
  NameTable = nullptr;
}

void Amf3ReadContext::ReleaseSole() noexcept {
  // Nobody else has seen the texts yet: their counts need no atomic step.
  for (Value& v : TextValues) {
    if (v.IsScalar()) continue;
    std::atomic<int32_t>& holders = v.text_->holders;
    int32_t n = holders.load(std::memory_order_relaxed);
    if (n == 1) continue;  // the last hold: dropped with the table below
    holders.store(n - 1, std::memory_order_relaxed);
    v.kind_ = Value::Kind::Null;
    v.int64_ = 0;
  }
}

void Amf3ReadContext::ReleaseObjects() noexcept {
  if (!Sole) {
    // The objects lie far apart in a big tree: fetch the next ones ahead while letting go.
    constexpr size_t kAhead = 8;
    const size_t n = Objects.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kAhead < n) __builtin_prefetch(Objects[i + kAhead].Handle);
      Value::Release(Objects[i].Handle);
    }
  }
  ClearKeeping(Objects);
}

void Amf3ReadContext::Clear() {
  if (!MemberRefTable.empty()) {
    std::fill_n(MemberRefTable.begin(), std::min(Strings.size(), kMemberRefs), 0);
  }
  ClearKeeping(Strings);
  if (Sole) ReleaseSole();
  ReleaseObjects();
  ClearKeeping(TextValues);
  ClearKeeping(Replaced);
  ClearKeeping(Traits, kKeepMembers);
  ClearKeeping(PlainTraits, kKeepMembers);
  std::fill(std::begin(PlainFirstTraits), std::end(PlainFirstTraits), 0);
  RepairedStrings.clear();
  ReleaseGathered();
  ClearKeeping(Gathered, kKeepMembers);
  GatherTop = GatherEnd = Gathered.data();
  // Number 0, the empty name, stays.
  ClearKeeping(Names);
  ClearKeeping(NameHashes);
  ClearKeeping(NameMarks);
  ClearKeeping(NameTexts);
  ReleaseNameTable();  // the objects read keep it; the next read numbers its names afresh
  NameTexts.push_back(nullptr);
  Names.push_back({});
  NameHashes.push_back(ValueMap::HashName({}));
  NameMarks.push_back(0);
  if (NameSlots.size() > kKeepEntries) {
    std::vector<uint32_t>().swap(NameSlots);
  } else {
    std::fill(NameSlots.begin(), NameSlots.end(), 0);
  }
  Mark = 0;
}

}  // namespace jx

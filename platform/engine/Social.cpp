#include "platform/engine/Social.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/MainQueue.h"

namespace engine {
namespace {

// File format (JSON), written whole on every change:
//   {"format": "tapclimb-social", "version": 1,
//    "leaderboards": {"<id>": <best score, integer>, ...},
//    "achievements": {"<id>": <progress 0..100, number>, ...}}
constexpr const char* kFormat = "tapclimb-social";
constexpr int kVersion = 1;

constexpr double kComplete = 100.0;
// Above everything the game draws on its canvas.
constexpr int kOverlayOrder = 10000;
constexpr float kBannerSeconds = 2.5f;
constexpr int kMostRows = 16;
constexpr size_t kReportHistory = 256;
constexpr double kSaveDelay = 1.0;

struct Store {
  bool loaded = false;
  std::filesystem::path loadedFrom;
  std::uint64_t folderGeneration = 0;  // the data folder's generation loadedFrom was made in
  // The file exists but could not be read: it is never written over.
  bool keepFile = false;
  bool dirty = false;
  os::MainQueue::TimerId saveTimer = 0;
  bool signedIn = false;
  bool banner = true;
  UserProfile player{"local-player", "Player", nullptr};
  std::vector<UserProfile> friends;
  std::map<std::string, std::int64_t> scores;
  std::map<std::string, double> progress;
  std::vector<ProgressReport> reports;
  std::vector<Score> scoreReports;
  Ref<GameObject> overlay;
  Ref<GameObject> bannerObject;  // the banner on show
  // The banner as built, kept hidden once it has gone by for the next one, with its achievement
  // label and the instance ids its build took.
  Ref<GameObject> bannerKept;
  Ref<ui::Text> bannerLabel;
  int bannerIds = 0;
  float bannerHideAt = 0;
  std::string text;  // the file's text as last written, its room kept for the next save
  // Room for the ids of the progress history until it is full, made when the store loads (at
  // sign-in), so that the reports of a round's kills allocate nothing.
  std::vector<std::string> idRoom;
  // Entries made when the store loads, for the first best of a leaderboard and the first
  // progress of an achievement: a round's first reports then allocate nothing.
  std::vector<std::map<std::string, std::int64_t>::node_type> spareScores;
  std::vector<std::map<std::string, double>::node_type> spareProgress;
};

Store& store() {
  static Store s;
  return s;
}

// A completion waits in a slot that is used again, and the main queue carries only the slot's
// number and generation (small enough for std::function to keep in place): reporting a score
// with every tap then allocates nothing. Slots outlive Reload, as the queued work always did.
// Main thread only, as is the rest of the service.
struct Completion {
  Social::Done done;
  bool ok = false;
  bool waiting = false;
  std::uint32_t generation = 0;
};

struct Completions {
  std::vector<Completion> slots;
  std::vector<std::uint32_t> unused;
};

Completions& completions() {
  static Completions c = [] {
    // Room for the completions a busy frame leaves waiting (a kill reports a score and several
    // achievements).
    constexpr size_t kRoom = 64;
    Completions made;
    made.slots.reserve(kRoom);
    made.unused.reserve(kRoom);
    return made;
  }();
  return c;
}

void RunCompletion(std::uint32_t index, std::uint32_t generation) {
  Completions& c = completions();
  if (index >= c.slots.size()) return;
  Completion& slot = c.slots[index];
  if (!slot.waiting || slot.generation != generation) return;
  Social::Done done = std::move(slot.done);
  slot.done = nullptr;
  const bool ok = slot.ok;
  slot.waiting = false;
  ++slot.generation;
  c.unused.push_back(index);
  done(ok);  // last: it may report again and take this slot
}

void Later(Social::Done done, bool ok) {
  if (!done) return;
  Completions& c = completions();
  std::uint32_t index;
  if (!c.unused.empty()) {
    index = c.unused.back();
    c.unused.pop_back();
  } else {
    index = static_cast<std::uint32_t>(c.slots.size());
    c.slots.emplace_back();
  }
  Completion& slot = c.slots[index];
  slot.done = std::move(done);
  slot.ok = ok;
  slot.waiting = true;
  const std::uint32_t generation = slot.generation;
  os::MainQueue::Main().Async([index, generation] { RunCompletion(index, generation); });
}

bool Parse(const std::string& text, Store& into, std::string& why) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a JSON object";
    return false;
  }
  if (j.value("format", "") != kFormat || !j.contains("version") || j["version"] != kVersion) {
    why = "unknown format or version";
    return false;
  }
  std::map<std::string, std::int64_t> scores;
  std::map<std::string, double> progress;
  if (auto it = j.find("leaderboards"); it != j.end()) {
    if (!it->is_object()) {
      why = "leaderboards is not an object";
      return false;
    }
    for (auto& [id, v] : it->items()) {
      if (!v.is_number_integer()) {
        why = "score of " + id + " is not an integer";
        return false;
      }
      scores[id] = v.get<std::int64_t>();
    }
  }
  if (auto it = j.find("achievements"); it != j.end()) {
    if (!it->is_object()) {
      why = "achievements is not an object";
      return false;
    }
    for (auto& [id, v] : it->items()) {
      if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kComplete)) {
        why = "progress of " + id + " is not a percentage";
        return false;
      }
      progress[id] = v.get<double>();
    }
  }
  into.scores = std::move(scores);
  into.progress = std::move(progress);
  return true;
}

void WriteNow(Store& s);

constexpr size_t kIdRoom = 31;  // the game's achievement and leaderboard ids fit

template <class Map> void MakeSpareEntries(std::vector<typename Map::node_type>& spare, size_t count) {
  if (spare.size() >= count) return;
  spare.reserve(count);
  Map made;  // a map makes the entries; a key's room is made through its node
  while (spare.size() < count) {
    auto node = made.extract(made.try_emplace(std::to_string(spare.size())).first);
    node.key().reserve(kIdRoom);
    spare.push_back(std::move(node));
  }
}

// The entry of `id` in `values`, set to `value`, made from a spare when there is one.
template <class Map, class Value>
void SetEntry(Map& values, std::vector<typename Map::node_type>& spare, const std::string& id, Value value) {
  if (auto it = values.find(id); it != values.end()) {
    it->second = value;
    return;
  }
  if (spare.empty()) {
    values.emplace(id, value);
    return;
  }
  typename Map::node_type node = std::move(spare.back());
  spare.pop_back();
  node.key().assign(id);
  node.mapped() = value;
  values.insert(std::move(node));
}

Store& Loaded() {
  Store& s = store();
  // Every report comes here: the path is only built again when the data folder may have moved.
  if (s.loaded && s.folderGeneration == os::DataFolderGeneration()) return s;
  completions();  // its room made at sign-in
  if (s.idRoom.empty() && s.reports.size() < kReportHistory) {
    s.reports.reserve(kReportHistory);
    s.idRoom.resize(kReportHistory - s.reports.size());
    for (std::string& id : s.idRoom) id.reserve(kIdRoom);
  }
  if (s.scoreReports.capacity() < kReportHistory) s.scoreReports.reserve(kReportHistory);
  const std::filesystem::path path = Social::FilePath();
  s.folderGeneration = os::DataFolderGeneration();
  if (s.loaded && s.loadedFrom == path) return s;
  constexpr size_t kSpareScores = 4, kSpareProgress = 32;
  MakeSpareEntries<std::map<std::string, std::int64_t>>(s.spareScores, kSpareScores);
  MakeSpareEntries<std::map<std::string, double>>(s.spareProgress, kSpareProgress);
  if (s.loaded && s.dirty) WriteNow(s);  // the data folder moved: the old one keeps its changes
  s.loaded = true;
  s.loadedFrom = path;
  s.keepFile = false;
  s.scores.clear();
  s.progress.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return s;  // first run
  std::optional<std::string> text;
  if (std::filesystem::is_regular_file(path, ec)) text = os::ReadFile(path);
  if (!text) {
    s.keepFile = true;
    Debug::LogWarning("social: cannot read " + path.string() +
                      "; scores and progress stay in memory and the file is left alone");
    return s;
  }
  std::string why;
  if (!Parse(*text, s, why)) {
    s.scores.clear();
    s.progress.clear();
    os::SetAsideDamaged(path, "social: " + why);
    Debug::LogWarning("social: " + path.string() + " is damaged (" + why + "); set aside, starting empty");
  }
  return s;
}

// Ids that JSON writes as they stand: printable ASCII without a quote or a backslash.
bool Plain(const std::string& id) {
  for (const unsigned char c : id)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

void AppendNumber(std::string& out, std::int64_t v) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The library's own shortest form, so that the bytes are those it writes.
  char digits[64];
  out.append(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, v));
}

template <class Map> void AppendObject(std::string& out, const Map& values) {
  if (values.empty()) {
    out += "{}";
    return;
  }
  out += "{\n";
  bool first = true;
  for (const auto& [id, v] : values) {
    if (!first) out += ",\n";
    first = false;
    out += "  \"";
    out += id;
    out += "\": ";
    AppendNumber(out, v);
  }
  out += "\n }";
}

// The file's text, as the JSON library writes it with an indent of one (keys in order), into
// `out`, whose room is kept from one save to the next: a save then allocates nothing.
void Serialize(const Store& s, std::string& out) {
  bool plain = true;
  for (const auto& entry : s.scores) plain = plain && Plain(entry.first);
  for (const auto& entry : s.progress) plain = plain && Plain(entry.first);
  if (!plain) {  // an id that needs escaping: the library writes it
    nlohmann::json j = {{"format", kFormat}, {"version", kVersion}};
    j["leaderboards"] = nlohmann::json::object();
    for (auto& [id, v] : s.scores) j["leaderboards"][id] = v;
    j["achievements"] = nlohmann::json::object();
    for (auto& [id, v] : s.progress) j["achievements"][id] = v;
    out = j.dump(1) + "\n";
    return;
  }
  out.clear();
  out += "{\n \"achievements\": ";
  AppendObject(out, s.progress);
  out += ",\n \"format\": \"";
  out += kFormat;
  out += "\",\n \"leaderboards\": ";
  AppendObject(out, s.scores);
  out += ",\n \"version\": ";
  AppendNumber(out, std::int64_t{kVersion});
  out += "\n}\n";
}

void WriteNow(Store& s) {
  s.dirty = false;
  if (s.keepFile) return;
  Serialize(s, s.text);
  std::string error;
  if (!os::WriteFileAtomic(s.loadedFrom, s.text,
                           std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, &error))
    Debug::LogWarning("social: cannot write " + s.loadedFrom.string() + ": " + error);
}

// A best score can rise with every tap: the file is written a moment after the first change,
// and by the engine at quit and on background.
void Save(Store& s) {
  s.dirty = true;
  os::MainQueue& q = os::MainQueue::Main();
  if (s.saveTimer && q.HasTimer(s.saveTimer)) return;
  s.saveTimer = q.AddTimer(kSaveDelay, false, [] { Social::Flush(); });
}

// ---- drawing ------------------------------------------------------------------------------

template <class G>
G* Element(Transform* parent, const char* name, float x, float y, float w, float h, Color color) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition({x, y, 0});
  G* g = go->AddComponent<G>();
  g->size = {w, h};
  g->color = color;
  g->sortingOrder = kOverlayOrder;
  return g;
}

ui::Text* Label(Transform* parent, const std::string& text, float x, float y, float w, int size,
                ui::TextAnchor align = ui::TextAnchor::MiddleLeft, Color color = Color::white()) {
  auto* t = Element<ui::Text>(parent, "Label", x, y, w, static_cast<float>(size) * 1.5f, color);
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  return t;
}

// Closes the overlay on Escape (a phone's back key).
class OverlayKeys : public MonoBehaviour {
 public:
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) Social::CloseOverlay();
  }
};

std::string Percent(double p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f%%", std::floor(p));
  return buf;
}

// A full-screen dim layer that takes every click, and a card with the title and the rows.
void ShowOverlay(const std::string& title,
                 const std::function<void(Transform* card, float top, float width)>& rows) {
  if (!Engine::TryCurrent()) return;
  Social::CloseOverlay();
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  GameObject* root = GameObject::Create("SocialOverlay");
  DontDestroyOnLoad(root);
  root->AddComponent<OverlayKeys>();
  auto* dim = Element<ui::Image>(root->transform(), "Dim", W / 2, H / 2, W, H, {0, 0, 0, 0.6f});
  dim->gameObject()->AddComponent<ui::Button>()->AddListener([](GameObject*) { Social::CloseOverlay(); });
  const float cardW = W * 0.88f, cardH = H * 0.8f;
  auto* card = Element<ui::Image>(root->transform(), "Card", W / 2, H / 2, cardW, cardH, {0.12f, 0.14f, 0.2f, 0.96f});
  card->raycastTarget = false;
  Transform* t = card->transform();
  const float top = H / 2 + cardH / 2;
  Label(t, title, W / 2, top - 70, cardW - 40, 56, ui::TextAnchor::MiddleCenter, {1, 0.85f, 0.3f, 1});
  Element<ui::Image>(t, "Rule", W / 2, top - 120, cardW - 60, 3, {1, 1, 1, 0.3f})->raycastTarget = false;
  rows(t, top - 170, cardW - 60);
  Label(t, "Tap or press Escape to close", W / 2, H / 2 - cardH / 2 + 40, cardW - 40, 26,
        ui::TextAnchor::MiddleCenter, {1, 1, 1, 0.6f});
  store().overlay = root;
}

int HighestId(const Transform* t) {
  const GameObject* go = t->gameObject();
  int highest = go->GetInstanceID();
  for (const auto& c : go->components()) highest = std::max(highest, c->GetInstanceID());
  for (const Transform* child : t->children()) highest = std::max(highest, HighestId(child));
  return highest;
}

// Hides the banner once its time is up, in the frame in which a timed destroy would have taken
// it (the engine runs its systems just before it destroys what is due).
void HideBannerWhenDue() {
  Store& s = store();
  if (s.bannerObject && s.bannerHideAt <= Time::time()) {
    s.bannerObject->SetActive(false);
    s.bannerObject = nullptr;
  }
}

// Builds the banner with the achievement's label, kept for the banners after it.
void BuildBanner(Store& s, const std::string& achievementId) {
  if (s.bannerKept) Destroy(s.bannerKept.get());
  const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  GameObject* root = GameObject::Create("SocialBanner");
  DontDestroyOnLoad(root);
  auto* bar = Element<ui::Image>(root->transform(), "Bar", W / 2, H - 70, W * 0.9f, 96, {0.1f, 0.1f, 0.12f, 0.92f});
  bar->raycastTarget = false;
  Label(root->transform(), "Achievement completed", W / 2, H - 50, W * 0.8f, 30, ui::TextAnchor::MiddleCenter,
        {1, 0.85f, 0.3f, 1});
  ui::Text* label = Label(root->transform(), achievementId, W / 2, H - 90, W * 0.8f, 26, ui::TextAnchor::MiddleCenter);
  s.bannerIds = HighestId(root->transform()) - root->GetInstanceID() + 1;
  s.bannerKept = root;
  s.bannerLabel = label;
  Engine::Current().AddSystem([](float) { HideBannerWhenDue(); });
}

// At sign-in, the first banner is built ahead, hidden and taking no ids that later objects take:
// the first completion of a round then shows it as it shows a kept one.
void BuildBannerAhead(Store& s) {
  if (!Engine::TryCurrent() || s.bannerKept) return;
  Object::AsideIds aside;
  BuildBanner(s, std::string());
  s.bannerLabel->text.reserve(kIdRoom);
  s.bannerKept->SetActive(false);
}

void ShowBanner(const std::string& achievementId) {
  if (!Engine::TryCurrent()) return;
  Store& s = store();
  // The kept banner is shown again as a fresh one would be, taking the ids a build takes. Not
  // while the overlay is open: a fresh banner is drawn over it, so one is built.
  if (s.bannerKept && s.bannerLabel && !s.overlay) {
    Object::ReserveInstanceIds(s.bannerIds);
    s.bannerLabel->text = achievementId;
    s.bannerKept->SetActive(true);
    s.bannerObject = s.bannerKept;
    s.bannerHideAt = Time::time() + kBannerSeconds;
    return;
  }
  BuildBanner(s, achievementId);
  s.bannerObject = s.bannerKept;
  s.bannerHideAt = Time::time() + kBannerSeconds;
}

}  // namespace

std::filesystem::path Social::FilePath() { return os::DataFolder() / "social.json"; }

void Social::Flush() {
  Store& s = store();
  if (s.dirty && s.loaded) WriteNow(s);
}

void Social::Reload() {
  Store& s = store();
  if (s.saveTimer) os::MainQueue::Main().InvalidateTimer(s.saveTimer);
  if (s.overlay && Engine::TryCurrent()) DestroyImmediate(s.overlay.get());
  if (s.bannerKept && Engine::TryCurrent()) DestroyImmediate(s.bannerKept.get());
  s = Store{};
}

const UserProfile& Social::localUser() { return store().player; }
bool Social::authenticated() { return store().signedIn; }

void Social::Authenticate(Done done) {
  Store& s = Loaded();
  s.signedIn = true;
  BuildBannerAhead(s);
  Later(std::move(done), true);
}

void Social::LoadFriends(Done done) { Later(std::move(done), store().signedIn); }
const std::vector<UserProfile>& Social::friends() { return store().friends; }

void Social::ReportScore(std::int64_t score, const std::string& leaderboardId, Done done) {
  Store& st = store();
  if (st.scoreReports.size() == kReportHistory) st.scoreReports.erase(st.scoreReports.begin());
  if (st.scoreReports.capacity() < kReportHistory) st.scoreReports.reserve(kReportHistory);  // grown once
  st.scoreReports.push_back(Score{st.player.id, leaderboardId, score, std::to_string(score)});
  if (leaderboardId.empty()) {
    Debug::LogWarning("social: a score without a leaderboard id is dropped");
    Later(std::move(done), false);
    return;
  }
  Store& s = Loaded();
  auto it = s.scores.find(leaderboardId);
  if (it == s.scores.end() || score > it->second) {
    SetEntry(s.scores, s.spareScores, leaderboardId, score);
    Save(s);
  }
  Later(std::move(done), true);
}

void Social::ReportProgress(const std::string& achievementId, double percent, Done done) {
  Store& st = store();
  if (st.reports.size() < kReportHistory) {
    if (st.reports.capacity() < kReportHistory) st.reports.reserve(kReportHistory);  // grown once
    std::string id;
    if (!st.idRoom.empty()) {
      id = std::move(st.idRoom.back());
      st.idRoom.pop_back();
    }
    id.assign(achievementId);
    st.reports.push_back({std::move(id), percent, st.banner});
  } else {
    // The oldest entry becomes the newest, its text reused: a full history allocates nothing.
    std::rotate(st.reports.begin(), st.reports.begin() + 1, st.reports.end());
    ProgressReport& r = st.reports.back();
    r.achievementId.assign(achievementId);
    r.percent = percent;
    r.banner = st.banner;
  }
  if (achievementId.empty() || std::isnan(percent)) {
    Debug::LogWarning("social: progress '" + achievementId + "' of " + std::to_string(percent) + " is dropped");
    Later(std::move(done), false);
    return;
  }
  Store& s = Loaded();
  const double p = std::clamp(percent, 0.0, kComplete);
  auto it = s.progress.find(achievementId);
  const double before = it == s.progress.end() ? -1 : it->second;
  if (p > before) {
    SetEntry(s.progress, s.spareProgress, achievementId, p);
    Save(s);
    if (p >= kComplete && before < kComplete && s.banner) ShowBanner(achievementId);
  }
  Later(std::move(done), true);
}

void Social::LoadScores(const std::string& leaderboardId, std::function<void(std::vector<Score>)> done) {
  Store& s = Loaded();
  std::vector<Score> out;
  if (auto it = s.scores.find(leaderboardId); it != s.scores.end())
    out.push_back({s.player.id, leaderboardId, it->second, std::to_string(it->second)});
  if (done) os::MainQueue::Main().Async([done = std::move(done), out = std::move(out)] { done(out); });
}

void Social::ShowLeaderboardUI() {
  Store& s = Loaded();
  ShowOverlay("Leaderboard", [&s](Transform* card, float top, float width) {
    const float W = static_cast<float>(Screen::width());
    const float left = W / 2 - width / 2;
    if (s.scores.empty()) {
      Label(card, "No scores yet", W / 2, top - 40, width, 34, ui::TextAnchor::MiddleCenter);
      return;
    }
    float y = top;
    for (auto& [id, best] : s.scores) {
      Label(card, id, left + width / 2, y, width, 30, ui::TextAnchor::MiddleLeft, {0.7f, 0.8f, 1, 1});
      Label(card, "1.  " + s.player.userName, left + width / 2, y - 50, width, 38);
      Label(card, std::to_string(best), left + width / 2, y - 50, width, 38, ui::TextAnchor::MiddleRight,
            {1, 0.85f, 0.3f, 1});
      y -= 120;
    }
  });
}

void Social::ShowAchievementsUI() {
  Store& s = Loaded();
  ShowOverlay("Achievements", [&s](Transform* card, float top, float width) {
    const float W = static_cast<float>(Screen::width());
    const float left = W / 2 - width / 2;
    if (s.progress.empty()) {
      Label(card, "No achievements yet", W / 2, top - 40, width, 34, ui::TextAnchor::MiddleCenter);
      return;
    }
    float y = top;
    int shown = 0;
    for (auto& [id, p] : s.progress) {
      if (shown == kMostRows) {
        Label(card, "and " + std::to_string(s.progress.size() - kMostRows) + " more", W / 2, y, width, 26,
              ui::TextAnchor::MiddleCenter, {1, 1, 1, 0.6f});
        break;
      }
      const bool done = p >= kComplete;
      Label(card, id, left + width / 2, y, width, 28, ui::TextAnchor::MiddleLeft,
            done ? Color{1, 0.85f, 0.3f, 1} : Color::white());
      Label(card, done ? "done" : Percent(p), left + width / 2, y, width, 28, ui::TextAnchor::MiddleRight,
            done ? Color{1, 0.85f, 0.3f, 1} : Color::white());
      const float barW = width * 0.6f;
      auto* back = Element<ui::Image>(card, "Track", left + barW / 2, y - 26, barW, 8, {1, 1, 1, 0.2f});
      back->raycastTarget = false;
      const float fill = barW * static_cast<float>(p / kComplete);
      auto* bar = Element<ui::Image>(card, "Fill", left + fill / 2, y - 26, fill, 8, {0.3f, 0.85f, 0.45f, 1});
      bar->raycastTarget = false;
      y -= 58;
      ++shown;
    }
  });
}

bool Social::overlayShown() { return static_cast<bool>(store().overlay); }

void Social::CloseOverlay() {
  Store& s = store();
  if (s.overlay && Engine::TryCurrent()) Destroy(s.overlay.get());
  s.overlay = nullptr;
}

void Social::ShowDefaultAchievementCompletionBanner(bool show) { store().banner = show; }
bool Social::bannerShown() { return static_cast<bool>(store().bannerObject); }
const std::vector<ProgressReport>& Social::progressReports() { return store().reports; }
const std::vector<Score>& Social::scoreReports() { return store().scoreReports; }

void Social::ResetAllAchievements(Done done) {
  Store& s = Loaded();
  if (!s.progress.empty()) {
    s.progress.clear();
    Save(s);
  }
  Later(std::move(done), true);
}

std::optional<std::int64_t> Social::BestScore(const std::string& leaderboardId) {
  Store& s = Loaded();
  auto it = s.scores.find(leaderboardId);
  if (it == s.scores.end()) return std::nullopt;
  return it->second;
}

double Social::Progress(const std::string& achievementId) {
  Store& s = Loaded();
  auto it = s.progress.find(achievementId);
  return it == s.progress.end() ? 0 : it->second;
}

}  // namespace engine

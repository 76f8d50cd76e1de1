/*
 * Records game events as JSON texts and gets them uploaded in the background. An event method
 * fills a dictionary with its own fields, dc adds the fields common to such events, and queue
 * stores the text and signals the worker thread. The worker waits for a network and lets the
 * sender work on the queue, while a timer and a second thread write the queue to a file.
 * conditionMutex_ guards the worker's stop and waiting flags, saveMutex_ those of the save thread.
 * dcStart has to run before anything is uploaded, and dc drops events until a unique key is set.
 */
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"

#include <pthread.h>

#include <charconv>
#include <chrono>

#include "native/JXKuvKit/KuvLib/KuvCipher.h"
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataQueue.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataSender.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "platform/os/Log.h"
#include "platform/os/Settings.h"
#include "platform/os/UserDefaults.h"

namespace kuv {
namespace {

// The diary's lines of an event are built in one buffer per thread, kept between events.
std::string& LineBuffer() {
  // Clearing keeps the capacity, so later lines rarely allocate. All callers on a thread share
  // this one string, so a line must be logged before anything else builds its own.
  thread_local std::string line;
  line.clear();
  return line;
}

void Frame(const char* builder, const char* when) {
  std::string& line = LineBuffer();
  line.append(23, '>').append(" ").append(builder).append("() ").append(when).append(" ").append(21, '>');
  os::Log(line);
}

// ">>>>>>>>>>>>>>>>>dc (<id>) <when> >>>>>>>>>>>>>>>>>>>"
void DcFrame(const std::string& eventId, const char* when) {
  std::string& line = LineBuffer();
  line.append(17, '>').append("dc (").append(eventId).append(") ").append(when).append(" ").append(19, '>');
  os::Log(line);
}

// Logs the begin and end frame of a builder around its work.
struct Framed {
  // The end line comes from the destructor, so it is written on whichever way the builder is left,
  // and after the lines dc logs. Only the pointer is kept, so the name must outlive the object;
  // the callers pass literals.
  explicit Framed(const char* name) : name_(name) { Frame(name_, "begin"); }
  ~Framed() { Frame(name_, "end"); }
  const char* name_;
};

// Numbers travel as JSON texts, not as JSON numbers: a level of 7 goes out as "7".
std::string Int(long long n) { return std::to_string(n); }
// Always six decimals: 1.5 becomes "1.500000".
std::string Real(double d) { return std::to_string(d); }  // "%f"
std::string OneZero(bool b) { return b ? "1" : "0"; }

KuvMetaInfo& Meta() { return KuvMetaInfo::getInstance(); }

std::string Mac() { return Meta().getMacAddress().value_or(""); }

// Base64 of the UTF-8 bytes, URL-encoded (event 1's device name and Wi-Fi name).
std::string EncodedName(const std::string& text) {
  // Base64 text may contain "+", "/" and "=", which have a meaning of their own in URLs, hence the
  // second encoding.
  return Network::urlencode(KuvCipher::Base64Encode(text));
}

KuvDcAgent::Attach AttachOf(KuvDcAgent::Text text) { return DcAttachParameter::objectFromJson(text); }

KuvDcAgent::Status StatusOf(KuvDcAgent::Text text) { return JsonOperation::jsonDecode(text); }

// A status key that the event has already set replaces the event's value, as this runs after the
// builder's own fields. The fields added by dc come later still and win over both.
void CopyStatus(Dictionary& event, const KuvDcAgent::Status& status) {
  if (!status || !status->is_object()) return;
  for (const auto& [key, value] : status->items()) event[key] = value;
}

void StageFields(Dictionary& e, const DcStageInfo& r) {
  // This text is the same for events 98 and 99; only the event number tells them apart.
  e["stage_first"] = "stage_first";
  e["result"] = OneZero(r.result());
  e["use_item"] = OneZero(r.use_item());
  e["level"] = Int(r.level());
  e["current_stage"] = Int(r.current_stage());
  e["high_stage"] = Int(r.high_stage());
  e["stage_mode"] = Int(r.stage_mode());
  e["stage_time"] = Int(r.stage_time());
}

template <class Item>
void ItemFields(Dictionary& e, const Item& r, const char* fourthKey, const std::optional<std::string>& fourth) {
  e["category"] = r.category().value_or("");
  e["item_id"] = r.item_id().value_or("");
  e["item_name"] = r.item_name().value_or("");
  // The one field that differs between the two item events: "source" when an item is gained, "use"
  // when it is used. Any record type with the accessors called here fits the template.
  e[fourthKey] = fourth.value_or("");
  e["num"] = Int(r.num());
  e["lang"] = Meta().getLocal();
  e["level"] = Int(r.level());
  e["current_stage"] = Int(r.current_stage());
  e["high_stage"] = Int(r.high_stage());
  e["stage_mode"] = Int(r.stage_mode());
}

void NotificationFields(Dictionary& e, const std::string& viralId) {
  e["category"] = "noti";
  e["sub_category"] = "noti_enter";
  e["type"] = "notification";
  e["viral_id"] = viralId;
  e["src"] = "notification_1";
}

}  // namespace

KuvDcAgent::KuvDcAgent() { upload_.timeout = 60; }

KuvDcAgent::~KuvDcAgent() {
  // The worker is joined first, as it uses upload_ and the mutex of this object. The timer goes
  // next, so that no new save is asked for while the save thread finishes.
  stopWorker();
  if (saveTimer_) os::MainQueue::Main().InvalidateTimer(saveTimer_);
  {
    // A save asked for is still made.
    std::lock_guard lock(saveMutex_);
    stopSaver_ = true;
  }
  saveCondition_.notify_all();
  // Without a dcStart there is no thread to join, which is why this is checked.
  if (saver_.joinable()) saver_.join();
}

std::optional<std::string> KuvDcAgent::endpointOfNode(int node) {
  // Nodes run from 0 to 5, but the settings may list fewer: with three addresses, node 3 fails the
  // size check and gives nullopt. An entry that is empty or not a text gives nullopt as well.
  if (node < 0 || node > 5) return std::nullopt;
  const auto endpoints = os::Settings::Find("kuv.dc_endpoints");
  if (!endpoints || !endpoints->is_array() || static_cast<int>(endpoints->size()) <= node)
    return std::nullopt;
  const auto& url = (*endpoints)[static_cast<std::size_t>(node)];
  if (!url.is_string() || url.get_ref<const std::string&>().empty()) return std::nullopt;
  return url.get<std::string>();
}

std::optional<std::string> KuvDcAgent::uniqueKey() const { return KuvDcConfig::getInstance().m_uniqueKey(); }
std::optional<std::string> KuvDcAgent::platform() const { return KuvDcConfig::getInstance().m_platform(); }
std::optional<std::string> KuvDcAgent::url() const { return KuvDcConfig::getInstance().m_url(); }

void KuvDcAgent::dcStart(const std::string& uniqueKey, const std::string& platformWord, int dcServerNode) {
  // A repeated call still replaces the key, the platform and the address, and only the start of
  // the threads and the timer is skipped. The worker reads the address again for each network
  // check, so a new one takes effect while it runs.
  auto& config = KuvDcConfig::getInstance();
  config.setM_uniqueKey(uniqueKey);
  config.setM_platform(platformWord);
  config.setM_url(endpointOfNode(dcServerNode));
  serverNode_ = dcServerNode;
  if (started_) return;  // one worker and one timer per process
  started_ = true;
  KuvDcDataQueue::getInstance();  // made and loaded here, before the worker can reach it
  // Lets a running upload notice the stop. It locks conditionMutex_, so it must not be called with
  // that mutex held; workerLoop releases it before sending. It is set before the worker starts
  // because the worker hands upload_ to the sender.
  upload_.cancelled = [this] {
    std::lock_guard lock(conditionMutex_);
    return stop_;
  };
  worker_ = std::thread([this] { dcThreadNew(); });
  pthread_setname_np(worker_.native_handle(), "dc_thread_1");
  saver_ = std::thread([this] { saverLoop(); });
  pthread_setname_np(saver_.native_handle(), "dc_save");
  // Added last, when the save thread exists, so that its calls are passed on to that thread.
  saveTimer_ = os::MainQueue::Main().AddTimer(kSaveInterval, true, [this] { requestSave(); });
}

void KuvDcAgent::initWithUrl(const std::string& url) { KuvDcConfig::getInstance().setM_url(url); }

void KuvDcAgent::dcAsyncFile() { KuvDcDataQueue::getInstance().setDataToFile(); }

void KuvDcAgent::requestSave() {
  // The timer fires on the main thread, and a full queue takes tens of milliseconds to write:
  // the save thread writes it.
  {
    std::lock_guard lock(saveMutex_);
    // Several requests made before the save thread wakes merge into one write, since they only set
    // a flag.
    if (saver_.joinable() && !stopSaver_) {
      saveWanted_ = true;
      saveCondition_.notify_one();
      return;
    }
  }
  // Without a running save thread, or once it is told to stop, the caller writes the file itself.
  dcAsyncFile();
}

void KuvDcAgent::saverLoop() {
  std::unique_lock lock(saveMutex_);
  while (true) {
    saveCondition_.wait(lock, [this] { return saveWanted_ || stopSaver_; });
    // The stop counts only when no save is wanted, so one requested just before the shutdown is
    // still written.
    if (!saveWanted_) return;
    // Cleared before the write and not after it: a request that arrives during the write sets it
    // again and leads to another one. The mutex is released meanwhile, so requestSave does not
    // hold up the main thread.
    saveWanted_ = false;
    lock.unlock();
    KuvDcDataQueue::getInstance().setDataToFile();
    lock.lock();
  }
}

// Returns false as soon as a stop is asked for, and true when the time has passed. The loop
// resumes the wait after a spurious wake-up, against a fixed end point, so the total does not
// grow.
bool KuvDcAgent::sleepUnlessStopped(double seconds) {
  std::unique_lock lock(conditionMutex_);
  // This wait answers the stop only, on a condition of its own: a signal for new events neither
  // ends it nor wakes the thread.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!stop_ && std::chrono::steady_clock::now() < until) stopCondition_.wait_until(lock, until);
  return !stop_;
}

void KuvDcAgent::dcThreadNew() { workerLoop(false); }

void KuvDcAgent::dcThread() { workerLoop(true); }

void KuvDcAgent::workerLoop(bool polling) {
  auto& config = KuvDcConfig::getInstance();
  while (true) {
    // With polling the loop sends at intervals and ignores the signals of queue; without it, each
    // pass starts with a wake-up of condition_.
    if (polling) {
      if (Meta().getCurrntNet(config.m_url().value_or("")) >= 1) {
        os::Log("dc send start...");
        KuvDcDataSender::sendDataToServer(upload_);
        os::Log("dc send end...");
      }
      // Only the pause after the first pass is short, 3 seconds, and the later ones last 20. A
      // pass without a network is skipped but counts as the first all the same.
      const bool first = isFirst;
      isFirst = false;
      if (!sleepUnlessStopped(first ? 3.0 : 20.0)) return;
      continue;
    }
    {
      std::unique_lock lock(conditionMutex_);
      // A stop made while the worker was sending has already used up its signal, so it must be
      // seen here, or the wait below would not end.
      if (stop_) return;
      // Changed under the mutex that the wait releases, so isWorkerWaiting sees true only once the
      // worker has begun to wait.
      waiting_ = true;
      condition_.wait(lock);  // no predicate: any wake-up starts a pass
      waiting_ = false;
      if (stop_) return;
    }
    // The pass is held back, not dropped, while there is no network: the check repeats each second
    // until one appears or a stop ends the thread.
    while (Meta().getCurrntNet(config.m_url().value_or("")) <= 0)
      if (!sleepUnlessStopped(1.0)) return;
    os::Log("dc new thread send start...");
    KuvDcDataSender::sendDataToServer(upload_);
    os::Log("dc new thread send end...");
  }
}

bool KuvDcAgent::isWorkerWaiting() const {
  std::lock_guard lock(conditionMutex_);
  return waiting_;
}

void KuvDcAgent::stopWorker() {
  {
    // The flag is set under the mutex so that a worker between its check and its wait cannot miss
    // the signal. Both conditions are signalled because it may be in either wait. The join means
    // that this must not be called on the worker thread itself.
    std::lock_guard lock(conditionMutex_);
    stop_ = true;
  }
  condition_.notify_all();
  stopCondition_.notify_all();
  if (worker_.joinable()) worker_.join();
}

std::string KuvDcAgent::getNetworkType() {
  // The same codes steer workerLoop, which sends for 1 and above and waits at 0 and below.
  switch (Meta().getCurrntNet(KuvDcConfig::getInstance().m_url().value_or(""))) {
    case 0: return "no";
    case 1: return "wifi";
    case 2: return "mobile";
    default: return "unknown";
  }
}

void KuvDcAgent::handleParams(Dictionary& params, const Attach& attach) {
  // Only the fields that the attachment holds are written; for the others params keeps what it
  // had.
  if (!attach) return;
  if (attach->partition()) params["partition"] = *attach->partition();
  if (attach->server()) params["server"] = *attach->server();
  if (attach->role_id()) params["role_id"] = *attach->role_id();
}

void KuvDcAgent::dc(const std::string& eventId, Dictionary params, const Attach& attach) {
  auto& config = KuvDcConfig::getInstance();
  // Checked before any work, so an event without a unique key costs one log line and is not
  // queued.
  if (!config.hasUniqueKey()) {
    os::Log("unique_key is null,dc exit...");
    return;
  }
  DcFrame(eventId, "begin");
  if (!params.is_object()) params = Dictionary::object();
  // The fields written over the event's own, in their order, encoded with it without being
  // written into it: the event's text is the same, and no dictionary entry is made for them.
  thread_local std::vector<JsonOperation::TextField> fields;
  // The list still holds the previous event's fields, in sorted order, so it must be emptied
  // before this event adds its own.
  fields.clear();
  auto& meta = Meta();
  fields.emplace_back("dcsdkver", KuvDcConfig::getDcVer());
  fields.emplace_back("browser", meta.getUA());
  fields.emplace_back("time", meta.getCurTime());
  fields.emplace_back("time_zone", meta.getCurTimeZone());
  fields.emplace_back("location", meta.getCountry());
  fields.emplace_back("gameversion", meta.getAppVersionName());
  fields.emplace_back("udid", meta.getUdid());
  fields.emplace_back("clienttype", meta.getDeviceName());
  fields.emplace_back("clientversion", meta.getDeviceVersion());
  fields.emplace_back("platform", config.m_platform().value_or(""));
  if (attach) {  // as handleParams writes them
    if (attach->partition()) fields.emplace_back("partition", *attach->partition());
    if (attach->server()) fields.emplace_back("server", *attach->server());
    if (attach->role_id()) fields.emplace_back("role_id", *attach->role_id());
  }
  const auto& user = KuvMetaHive::getInstance().gameUserId;
  // A missing or empty user id is replaced by a fixed text, so the field is present in each event
  // that passes through here.
  fields.emplace_back("_user_id", user && !user->empty() ? *user : std::string("12345"));
  // Added last, so nothing supplied by the caller can change the event's number: a status of
  // {"_ac_type": "7"} given to event 101 still goes out as "101".
  fields.emplace_back("_ac_type", eventId);
  queue(JsonOperation::jsonEncodeWith(params, fields));
  DcFrame(eventId, "end");
}

// Queues the dictionary as it is: the common fields are not added and the unique key is not
// checked, unlike in dc.
void KuvDcAgent::send(const std::optional<Dictionary>& params) {
  if (!params) {
    os::Log(">>>>>>>>>>>>>> KuvDcManager send params is null");
    return;
  }
  queue(JsonOperation::jsonEncode(*params));
}

void KuvDcAgent::queue(std::string text) {
  // The text holds the device id: its size is logged, never the text.
  std::string& line = LineBuffer();
  // A 64-bit integer needs at most 20 characters. to_chars writes no terminating zero, so the end
  // pointer marks how much to append.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, KuvDcDataQueue::lengthOf(text)).ptr;
  line.append("dc event queued: ").append(digits, end).append(" characters");
  os::Log(line);
  // The text is moved away here, so its length had to be taken before. The push also comes before
  // the signal, so that the woken worker finds the event in the queue.
  KuvDcDataQueue::getInstance().push(std::move(text));
  // An event may be queued before the agent exists. It then stays in the queue, and no agent is
  // created just to be signalled.
  if (!hasInstance()) return;
  auto& agent = getInstance();
  std::lock_guard lock(agent.conditionMutex_);
  agent.condition_.notify_one();
}

// Event 1.
void KuvDcAgent::dcNewUser_1(const std::string& src, const Attach& attach, const std::string& session) {
  Framed f("dcNewUser_1");
  auto& m = Meta();
  Dictionary e = Dictionary::object();
  e["lang"] = m.getLocal();
  e["src"] = src;
  e["install_key"] = m.getInstallKey();
  e["mac"] = Mac();
  e["clientpixel"] = m.getResolution();
  e["equipment"] = getEquipment();
  e["networktype"] = getNetworkType();
  e["idfa"] = m.getIDFA();
  // The same value as the "udid" that dc adds, under a second key.
  e["ios_udid"] = m.getUdid();
  e["session"] = session;
  e["device_uname"] = EncodedName(m.getDeviceUname());
  e["boot_time"] = Int(m.getKernelTaskStartTime());
  e["wifi_mac"] = m.getWifiMac();
  e["wifi_ssid"] = EncodedName(m.getWifiSsid());
  dc("1", std::move(e), attach);
}

void KuvDcAgent::dcNewUser_1S(const std::string& src, Text attach, const std::string& session) {
  dcNewUser_1(src, AttachOf(attach), session);
}

void KuvDcAgent::dcNewUser_1S(const std::string& src, Text attach) {
  // Callers without a session send this fixed text, so the field is never left out.
  dcNewUser_1S(src, attach, "undefine_session");
}

// Event 2.
void KuvDcAgent::dcActiveUser_2(const std::string& src, int age, int sex, int level,
                                const Attach& attach, const std::string& session) {
  static const char* kSex[] = {"M", "F", "U"};
  // The value is an index into kSex, so it is checked before use: 0 gives "M", 1 "F" and 2 "U",
  // and anything else drops the event. The check precedes the frame, so a refused event leaves
  // only the error line.
  if (sex < 0 || sex > 2) {
    os::Log("error,user_sex=" + Int(sex) + ",undefine.");
    return;
  }
  Framed f("dcActiveUser_2");
  auto& m = Meta();
  Dictionary e = Dictionary::object();
  e["install_key"] = m.getInstallKey();
  e["lang"] = m.getLocal();
  e["src"] = src;
  e["age"] = Int(age);
  e["sex"] = kSex[sex];
  e["mac"] = Mac();
  e["clientpixel"] = m.getResolution();
  e["networktype"] = getNetworkType();
  e["idfa"] = m.getIDFA();
  e["ios_udid"] = m.getUdid();
  e["level"] = Int(level);
  e["session"] = session;
  dc("2", std::move(e), attach);
}

void KuvDcAgent::dcActiveUser_2S(const std::string& src, int age, int sex, int level, Text attach,
                                 const std::string& session) {
  const Attach a = AttachOf(attach);
  if (sex < 0 || sex > 2) {
    os::Log("error,user_sex=" + Int(sex) + ",undefine.");
    return;
  }
  dcActiveUser_2(src, age, sex, level, a, session);
}

void KuvDcAgent::dcActiveUser_2S(const std::string& src, int age, int sex, int level, Text attach) {
  dcActiveUser_2S(src, age, sex, level, attach, "undefine_session");
}

// Event 3.
void KuvDcAgent::dcTutorial_3(const Attach& attach) {
  Framed f("dcTutorial_3");
  // This event has no fields of its own and consists of what dc adds.
  dc("3", Dictionary::object(), attach);
}

void KuvDcAgent::dcTutorialStr_3(Text attach) { dcTutorial_3(AttachOf(attach)); }

// Event 4.
void KuvDcAgent::dcLevelUp_4(const DcLevelUp& r, const Attach& attach) {
  Framed f("dcLevelUp_4");
  Dictionary e = Dictionary::object();
  e["lv1"] = Int(r.lv1());
  e["lv1_exp"] = Int(r.lv1_exp());
  e["lv2"] = Int(r.lv2());
  e["lv2_exp"] = Int(r.lv2_exp());
  // An absent text is sent as an empty one, so the receiver finds the same keys in each such
  // event.
  e["source"] = r.source().value_or("");
  e["date_time"] = r.date_time().value_or("");
  e["module"] = r.module().value_or("");
  dc("4", std::move(e), attach);
}

void KuvDcAgent::dcLevelUp_4S(Text levelUp, Text attach) {
  const auto r = DcLevelUp::objectFromJson(levelUp);
  // The record is required, as the event's own fields come from it. The attachment is optional,
  // and dc merely leaves out the role fields without it.
  if (!r) {
    os::Log("levelUp is null, dc function exit.");
    return;
  }
  dcLevelUp_4(*r, AttachOf(attach));
}

// Event 5.
void KuvDcAgent::dcGameLoading_5(const std::string& viralId, int step, bool isNew, int interval,
                                 const Attach& attach) {
  Framed f("dcGameLoading_5");
  Dictionary e = Dictionary::object();
  e["viral_id"] = viralId;
  e["install_key"] = Meta().getInstallKey();
  e["step"] = Int(step);
  // Sent as "1" or "0" here, while events 8 and 9 write their flags as "true" or "false".
  e["is_new"] = OneZero(isNew);
  e["interval"] = Int(interval);
  dc("5", std::move(e), attach);
}

void KuvDcAgent::dcGameLoading_5S(const std::string& viralId, int step, int isNew, int interval,
                                  Text attach) {
  // Any value other than 0 counts as new, so 2 and -1 are sent as "1" too.
  dcGameLoading_5(viralId, step, isNew != 0, interval, AttachOf(attach));
}

// Event 8.
void KuvDcAgent::dcCreateRole_8(bool firstRole, const std::string& roleType, const std::string& src,
                                const Attach& attach) {
  Framed f("dcCreateRole_8");
  auto& m = Meta();
  Dictionary e = Dictionary::object();
  // Spelled out as a word, unlike the "1" or "0" that OneZero gives; the two forms are not
  // interchangeable in the event's text.
  e["first_role"] = firstRole ? "true" : "false";
  e["role_type"] = roleType;
  e["lang"] = m.getLocal();
  e["src"] = src;
  e["install_key"] = m.getInstallKey();
  e["mac"] = Mac();
  e["equipment"] = getEquipment();
  e["networktype"] = getNetworkType();
  e["idfa"] = m.getIDFA();
  e["ios_udid"] = m.getUdid();
  dc("8", std::move(e), attach);
}

void KuvDcAgent::dcCreateRole_8S(int firstRole, const std::string& roleType, const std::string& src,
                                 Text attach) {
  dcCreateRole_8(firstRole != 0, roleType, src, AttachOf(attach));
}

// Event 9.
void KuvDcAgent::dcUserStatus_9(const DcUserStatus& r, const Status& status, const Attach& attach) {
  Framed f("dcUserStatus_9");
  Dictionary e = Dictionary::object();
  e["is_new"] = r.is_new() ? "true" : "false";
  e["vip_level"] = Int(r.vip_level());
  e["game_coin"] = Int(r.game_coin());
  e["larkspire_coin"] = Int(r.larkspire_coin());
  e["level"] = Int(r.level());
  e["friendship"] = Int(r.friendship());
  e["energy"] = Int(r.energy());
  e["exp"] = Int(r.exp());
  e["lang"] = Meta().getLocal();
  e["friend_num"] = Int(r.friend_num());
  e["friend_active_num"] = Int(r.friend_active_num());
  e["login_num"] = Int(r.login_num());
  e["total_num"] = Int(r.total_num());
  e["current_stage"] = Int(r.current_stage());
  e["high_stage"] = Int(r.high_stage());
  // Copied after the record's fields, so a "level" in the status replaces the one from the record.
  CopyStatus(e, status);
  dc("9", std::move(e), attach);
}

void KuvDcAgent::dcUserStatus_9S(Text record, Text status, Text attach) {
  const auto r = DcUserStatus::objectFromJson(record);
  if (!r) {
    os::Log("userStatus is null,dc function exit.");
    return;
  }
  const Status s = StatusOf(status);
  dcUserStatus_9(*r, s, AttachOf(attach));
}

// Event 11.
void KuvDcAgent::dcUserActivate_11(int category, const std::string& src, const Attach& attach) {
  if (category != 0 && category != 1) {
    os::Log("error,uaCategory=" + Int(category) + ",undefine.");
    return;
  }
  auto& defaults = os::UserDefaults::Standard();
  // One stored flag covers both categories: after a "first_open" has been recorded, a later
  // "market" call returns here. An empty stored text counts as not recorded.
  if (const auto flag = defaults.StringForKey(kActivateKey); flag && !flag->empty()) {
    os::Log("dc 11 has saved,function exit.");
    return;
  }
  {
    // The inner block ends the frame before the flag is stored, so the end line marks the event
    // alone.
    Framed f("dcUserActivate_11");
    auto& m = Meta();
    Dictionary e = Dictionary::object();
    e["category"] = category == 0 ? "first_open" : "market";
    e["install_key"] = m.getInstallKey();
    // Only a "market" activation carries its source; for "first_open" the argument is ignored and
    // the key is left out.
    if (category == 1) e["src"] = src;
    e["lang"] = m.getLocal();
    e["mac"] = Mac();
    e["equipment"] = getEquipment();
    e["idfa"] = m.getIDFA();
    e["ios_udid"] = m.getUdid();
    dc("11", std::move(e), attach);
  }
  // Stored whether or not the event was queued: the first open happens once.
  defaults.SetString(kActivateKey, "true");
  // Written out at once, so that a process ending soon after does not lose the flag and record the
  // activation again.
  defaults.Synchronize();
}

void KuvDcAgent::dcUserActivate_11S(int category, const std::string& src, Text attach) {
  const Attach a = AttachOf(attach);
  if (category != 0 && category != 1) {
    os::Log("error,uaCategory=" + Int(category) + ",undefine.");
    return;
  }
  dcUserActivate_11(category, src, a);
}

// Event 12.
void KuvDcAgent::dcGameUpdate_12(int category, const std::string& gameversion1,
                                 const std::string& gameversion2, int interval, const Attach& attach) {
  // Only 0 and 1 are accepted, for "start" and "end". This builder logs no frame of its own, so
  // the diary shows just the lines of dc.
  if (category != 0 && category != 1) {
    os::Log("error,guCategory=" + Int(category) + ",undefine.");
    return;
  }
  Dictionary e = Dictionary::object();
  e["category"] = category == 0 ? "start" : "end";
  e["gameversion1"] = gameversion1;
  e["gameversion2"] = gameversion2;
  e["interval"] = Int(interval);
  dc("12", std::move(e), attach);
}

void KuvDcAgent::dcGameUpdate_12S(int category, const std::string& gameversion1,
                                  const std::string& gameversion2, int interval, Text attach) {
  const Attach a = AttachOf(attach);
  if (category != 0 && category != 1) {
    os::Log("error,guCategory=" + Int(category) + ",undefine.");
    return;
  }
  dcGameUpdate_12(category, gameversion1, gameversion2, interval, a);
}

// Event 15.
void KuvDcAgent::dcStepOfTutorial_15(int step, const Attach& attach) {
  Framed f("dcStepOfTutorial_15");
  Dictionary e = Dictionary::object();
  e["step"] = Int(step);
  dc("15", std::move(e), attach);
}

void KuvDcAgent::dcStepOfTutorial_15S(int step, Text attach) { dcStepOfTutorial_15(step, AttachOf(attach)); }

// Event 71.
void KuvDcAgent::dcCoinConsume_71(const DcCoinConsume& r, const Attach& attach) {
  Framed f("dcCoinConsume_71");
  Dictionary e = Dictionary::object();
  e["category"] = r.category().value_or("");
  e["item_id"] = r.item_id().value_or("");
  e["item_name"] = r.item_name().value_or("");
  e["cost"] = Int(r.cost());
  e["revenue_cost"] = Int(r.revenue_cost());
  e["num"] = Int(r.num());
  e["coin1"] = Int(r.coin1());
  e["coin2"] = Int(r.coin2());
  e["currency"] = r.currency().value_or("");
  // The two account balances are fractions and keep six decimals, 12.5 as "12.500000", whereas the
  // amounts around them are whole numbers.
  e["main_account"] = Real(r.main_account());
  // The accessor is spelled differently from the key; the key is what reaches the receiver.
  e["second_account"] = Real(r.second_accound());
  e["lang"] = Meta().getLocal();
  e["level"] = Int(r.level());
  e["current_stage"] = Int(r.current_stage());
  e["high_stage"] = Int(r.high_stage());
  e["stage_mode"] = Int(r.stage_mode());
  dc("71", std::move(e), attach);
}

void KuvDcAgent::dcCoinConsume_71S(Text record, Text attach) {
  const auto r = DcCoinConsume::objectFromJson(record);
  if (!r) {
    os::Log("coinConsume is null, dc function exit.");
    return;
  }
  dcCoinConsume_71(*r, AttachOf(attach));
}

// Event 72.
void KuvDcAgent::dcCoinGain_72(const DcCoinGain& r, const Attach& attach) {
  Framed f("dcCoinGain_72");
  Dictionary e = Dictionary::object();
  // Unlike event 71, this one names a module and carries no account balances or "revenue_cost", so
  // the two do not share a builder.
  e["module"] = r.module().value_or("");
  e["category"] = r.category().value_or("");
  e["item_id"] = r.item_id().value_or("");
  e["item_name"] = r.item_name().value_or("");
  e["cost"] = Int(r.cost());
  e["num"] = Int(r.num());
  e["coin1"] = Int(r.coin1());
  e["coin2"] = Int(r.coin2());
  e["currency"] = r.currency().value_or("");
  e["lang"] = Meta().getLocal();
  e["level"] = Int(r.level());
  e["current_stage"] = Int(r.current_stage());
  e["high_stage"] = Int(r.high_stage());
  e["stage_mode"] = Int(r.stage_mode());
  dc("72", std::move(e), attach);
}

void KuvDcAgent::dcCoinGain_72S(Text record, Text attach) {
  const auto r = DcCoinGain::objectFromJson(record);
  if (!r) {
    os::Log("coinGain is null, dc function exit.");
    return;
  }
  dcCoinGain_72(*r, AttachOf(attach));
}

// Event 81.
void KuvDcAgent::dcUserLogout_81(std::int64_t ts, std::int64_t te, int ti, const Status& status,
                                 const Attach& attach) {
  Framed f("dcUserLogout_81");
  Dictionary e = Dictionary::object();
  e["ts"] = Int(ts);
  e["te"] = Int(te);
  e["ti"] = Int(ti);
  // The status can add any further fields, but a "ts", "te" or "ti" in it replaces the argument of
  // that name.
  CopyStatus(e, status);
  dc("81", std::move(e), attach);
}

void KuvDcAgent::dcUserLogout_81S(std::int64_t ts, std::int64_t te, int ti, Text status, Text attach) {
  const Status s = StatusOf(status);
  dcUserLogout_81(ts, te, ti, s, AttachOf(attach));
}

// Events 88 and 89.
void KuvDcAgent::dcReceiveNotification_88(const std::string& viralId, const Attach& attach) {
  Framed f("dcReceiveNotification_88");
  Dictionary e = Dictionary::object();
  // Events 88 and 89 send identical fields, so only the number passed to dc says whether the
  // notification was received or clicked.
  NotificationFields(e, viralId);
  dc("88", std::move(e), attach);
}

void KuvDcAgent::dcReceiveNotification_88S(const std::string& viralId, Text attach) {
  dcReceiveNotification_88(viralId, AttachOf(attach));
}

void KuvDcAgent::dcOnclickNotification_89(const std::string& viralId, const Attach& attach) {
  Framed f("dcOnclickNotification_89");
  Dictionary e = Dictionary::object();
  NotificationFields(e, viralId);
  dc("89", std::move(e), attach);
}

void KuvDcAgent::dcOnclickNotification_89S(const std::string& viralId, Text attach) {
  dcOnclickNotification_89(viralId, AttachOf(attach));
}

// Events 98 and 99.
void KuvDcAgent::dcStageFirst_98(const DcStageInfo& r, const Attach& attach) {
  Framed f("dcStageFirst_98");
  Dictionary e = Dictionary::object();
  // StageFields fills the event completely, so a field added there appears in event 99 as well.
  StageFields(e, r);
  dc("98", std::move(e), attach);
}

void KuvDcAgent::dcStageFirst_98S(Text record, Text attach) {
  const auto r = DcStageInfo::objectFromJson(record);
  if (!r) {
    os::Log("stageInfo is null, dc function exit.");
    return;
  }
  dcStageFirst_98(*r, AttachOf(attach));
}

void KuvDcAgent::dcStageFirstSucc_99(const DcStageInfo& r, const Attach& attach) {
  Framed f("dcStageFirstSucc_99");
  Dictionary e = Dictionary::object();
  StageFields(e, r);
  dc("99", std::move(e), attach);
}

void KuvDcAgent::dcStageFirstSucc_99S(Text record, Text attach) {
  // A record that cannot be read ends the call with a log line before any frame is opened.
  const auto r = DcStageInfo::objectFromJson(record);
  if (!r) {
    os::Log("stageInfo is null, dc function exit.");
    return;
  }
  dcStageFirstSucc_99(*r, AttachOf(attach));
}

// Event 101.
void KuvDcAgent::dcUserTrack_101(const std::string& category, const std::string& subCategory,
                                 const Status& status, const Attach& attach) {
  Framed f("dcUserTrack_101");
  Dictionary e = Dictionary::object();
  e["category"] = category;
  e["sub_category"] = subCategory;
  // A status with "category" or "sub_category" would override the two arguments, as it is copied
  // after them.
  CopyStatus(e, status);
  dc("101", std::move(e), attach);
}

void KuvDcAgent::dcUserTrack_101S(const std::string& category, const std::string& subCategory,
                                  Text status, Text attach) {
  const Status s = StatusOf(status);
  dcUserTrack_101(category, subCategory, s, AttachOf(attach));
}

// Events 102 and 103.
void KuvDcAgent::dcItemGain_102(const DcItemGain& r, const Attach& attach) {
  Framed f("dcItemGain_102");
  Dictionary e = Dictionary::object();
  // The record's source goes under the key "source"; the remaining fields match those of event
  // 103.
  ItemFields(e, r, "source", r.source());
  dc("102", std::move(e), attach);
}

void KuvDcAgent::dcItemGain_102S(Text record, Text attach) {
  const auto r = DcItemGain::objectFromJson(record);
  if (!r) {
    os::Log("itemGain is null, dc function exit.");
    return;
  }
  dcItemGain_102(*r, AttachOf(attach));
}

void KuvDcAgent::dcItemUse_103(const DcItemUse& r, const Attach& attach) {
  Framed f("dcItemUse_103");
  Dictionary e = Dictionary::object();
  // Same layout as event 102, with the record's use under the key "use" in place of "source".
  ItemFields(e, r, "use", r.use());
  dc("103", std::move(e), attach);
}

void KuvDcAgent::dcItemUse_103S(Text record, Text attach) {
  const auto r = DcItemUse::objectFromJson(record);
  if (!r) {
    os::Log("itemUse is null, dc function exit.");
    return;
  }
  dcItemUse_103(*r, AttachOf(attach));
}

// Event 104.
void KuvDcAgent::dcUserOnline_104(const Attach& attach, double cumTime, const std::string& session) {
  Framed f("dcUserOnline_104");
  Dictionary e = Dictionary::object();
  e["lang"] = Meta().getLocal();
  e["mac"] = Mac();
  e["equipment"] = getEquipment();
  e["networktype"] = getNetworkType();
  // Sent with six decimals, so the default of 0 used by the shortest overload appears as
  // "0.000000".
  e["cum_time"] = Real(cumTime);
  e["session"] = session;
  dc("104", std::move(e), attach);
}

void KuvDcAgent::dcUserOnlineStr_104(Text attach, double cumTime, const std::string& session) {
  dcUserOnline_104(AttachOf(attach), cumTime, session);
}

void KuvDcAgent::dcUserOnlineStr_104(Text attach) { dcUserOnlineStr_104(attach, 0, "undefine_session"); }

// Events 111 to 299.
void KuvDcAgent::genericDc(const std::string& eventId, const Status& status, const Attach& attach) {
  // Round brackets make a JSON text of the id; with braces the library may build an array of one
  // element, which intValue would read as 0.
  const Dictionary idText(eventId);
  const long long id = JsonOperation::intValue(&idText);  // the leading integer of the text
  // Both bounds are included. Only the leading digits are tested, while the whole text is sent as
  // the event number: "150" passes, and "abc" reads as 0 and is refused.
  if (id < 111 || id > 299) {
    os::Log("ac_type should between 110 and 300 in function genericDc!");
    return;
  }
  Dictionary e = Dictionary::object();
  // The event has no fields of its own: the status supplies them, and without one only those added
  // by dc are sent.
  CopyStatus(e, status);
  dc(eventId, std::move(e), attach);
}

void KuvDcAgent::genericDcS(const std::string& eventId, Text status, Text attach) {
  const Status s = StatusOf(status);
  genericDc(eventId, s, AttachOf(attach));
}

}  // namespace kuv

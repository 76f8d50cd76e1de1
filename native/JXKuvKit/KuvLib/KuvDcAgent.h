#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "native/JXKuvKit/KuvLib/DcAttachParameter.h"
#include "native/JXKuvKit/KuvLib/DcCoinConsume.h"
#include "native/JXKuvKit/KuvLib/DcCoinGain.h"
#include "native/JXKuvKit/KuvLib/DcItemGain.h"
#include "native/JXKuvKit/KuvLib/DcItemUse.h"
#include "native/JXKuvKit/KuvLib/DcLevelUp.h"
#include "native/JXKuvKit/KuvLib/DcStageInfo.h"
#include "native/JXKuvKit/KuvLib/DcUserStatus.h"
#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"
#include "native/JXKuvKit/KuvLib/Network.h"
#include "platform/os/MainQueue.h"

namespace kuv {

// The front of the analytics pipeline: starts it (settings, the upload worker "dc_thread_1" and
// the 5-second queue-save timer, whose saves the thread "dc_save" writes), builds events and
// queues them, waking the worker.
//
// An event is a flat JSON object. A later write of a key replaces an earlier one, in this order:
// the event's own fields, the status pairs, the common fields (device and application), the
// attach fields, "_user_id", "_ac_type". Every value the agent writes itself is a text.
//
// Each event kind has an object form (typed arguments, records, a status map) and a text form
// named with a trailing "S" (records, status and attach parameters as JSON object texts; event 3
// and 104 keep their "Str" names): the text form decodes, checks enumerated arguments and calls
// the object form. Nothing is returned; refusals are log lines.
//
// The worker waits on one condition without a predicate: a signal given while it is not waiting
// is not kept (the events stay queued for the next signal). It then waits for the collector's
// host to be reachable (polling each second) and runs one upload pass.
class KuvDcAgent : public KuvSingleton<KuvDcAgent> {
 public:
  using Status = std::optional<Dictionary>;
  using Attach = std::optional<DcAttachParameter>;
  using Text = std::optional<std::string_view>;

  KuvDcAgent();
  ~KuvDcAgent();
  KuvDcAgent(const KuvDcAgent&) = delete;
  KuvDcAgent& operator=(const KuvDcAgent&) = delete;

  // Lifecycle.
  void dcStart(const std::string& uniqueKey, const std::string& platform, int dcServerNode);
  void initWithUrl(const std::string& url);
  void dcAsyncFile();
  void dcThreadNew();
  void dcThread();  // the polling loop; provided, never started
  bool isFirst = true;

  // The collector endpoint of a node 0 to 5 (settings kuv.dc_endpoints); nullopt for others.
  static std::optional<std::string> endpointOfNode(int node);

  // Test hooks: whether the worker is in its wait (a signal given now reaches it), and a clean
  // stop of the worker (ends a request in flight and the reachability poll).
  bool isWorkerWaiting() const;
  void stopWorker();
  // The worker's requests (tests shorten its timeout).
  Network& uploadNetwork() { return upload_; }

  // What the start was given, for callers that look.
  bool started() const { return started_; }
  std::optional<std::string> uniqueKey() const;
  std::optional<std::string> platform() const;
  int serverNode() const { return serverNode_; }
  std::optional<std::string> url() const;

  // Event completion and sending.
  static void dc(const std::string& eventId, Dictionary params, const Attach& attach);
  static void send(const std::optional<Dictionary>& params);
  static void handleParams(Dictionary& params, const Attach& attach);
  static std::string getNetworkType();
  static std::string getEquipment() { return "0"; }

  // Event 1: new user.
  static void dcNewUser_1(const std::string& src, const Attach& attach, const std::string& session);
  static void dcNewUser_1S(const std::string& src, Text attach, const std::string& session);
  static void dcNewUser_1S(const std::string& src, Text attach);
  // Event 2: active user; sex 0 "M", 1 "F", 2 "U".
  static void dcActiveUser_2(const std::string& src, int age, int sex, int level, const Attach& attach,
                             const std::string& session);
  static void dcActiveUser_2S(const std::string& src, int age, int sex, int level, Text attach,
                              const std::string& session);
  static void dcActiveUser_2S(const std::string& src, int age, int sex, int level, Text attach);
  // Event 3: tutorial.
  static void dcTutorial_3(const Attach& attach);
  static void dcTutorialStr_3(Text attach);
  // Event 4: level up.
  static void dcLevelUp_4(const DcLevelUp& levelUp, const Attach& attach);
  static void dcLevelUp_4S(Text levelUp, Text attach);
  // Event 5: loading step.
  static void dcGameLoading_5(const std::string& viralId, int step, bool isNew, int interval,
                              const Attach& attach);
  static void dcGameLoading_5S(const std::string& viralId, int step, int isNew, int interval,
                               Text attach);
  // Event 8: role created.
  static void dcCreateRole_8(bool firstRole, const std::string& roleType, const std::string& src,
                             const Attach& attach);
  static void dcCreateRole_8S(int firstRole, const std::string& roleType, const std::string& src,
                              Text attach);
  // Event 9: user status.
  static void dcUserStatus_9(const DcUserStatus& status, const Status& attachStatus,
                             const Attach& attach);
  static void dcUserStatus_9S(Text status, Text attachStatus, Text attach);
  // Event 11: first open (category 0) or market (1), once per installation.
  static void dcUserActivate_11(int category, const std::string& src, const Attach& attach);
  static void dcUserActivate_11S(int category, const std::string& src, Text attach);
  // Event 12: game update; category 0 "start", 1 "end".
  static void dcGameUpdate_12(int category, const std::string& gameversion1,
                              const std::string& gameversion2, int interval, const Attach& attach);
  static void dcGameUpdate_12S(int category, const std::string& gameversion1,
                               const std::string& gameversion2, int interval, Text attach);
  // Event 15: tutorial step.
  static void dcStepOfTutorial_15(int step, const Attach& attach);
  static void dcStepOfTutorial_15S(int step, Text attach);
  // Events 71 and 72: coins.
  static void dcCoinConsume_71(const DcCoinConsume& record, const Attach& attach);
  static void dcCoinConsume_71S(Text record, Text attach);
  static void dcCoinGain_72(const DcCoinGain& record, const Attach& attach);
  static void dcCoinGain_72S(Text record, Text attach);
  // Event 81: logout.
  static void dcUserLogout_81(std::int64_t ts, std::int64_t te, int ti, const Status& status,
                              const Attach& attach);
  static void dcUserLogout_81S(std::int64_t ts, std::int64_t te, int ti, Text status, Text attach);
  // Events 88 and 89: notifications.
  static void dcReceiveNotification_88(const std::string& viralId, const Attach& attach);
  static void dcReceiveNotification_88S(const std::string& viralId, Text attach);
  static void dcOnclickNotification_89(const std::string& viralId, const Attach& attach);
  static void dcOnclickNotification_89S(const std::string& viralId, Text attach);
  // Events 98 and 99: stages.
  static void dcStageFirst_98(const DcStageInfo& record, const Attach& attach);
  static void dcStageFirst_98S(Text record, Text attach);
  static void dcStageFirstSucc_99(const DcStageInfo& record, const Attach& attach);
  static void dcStageFirstSucc_99S(Text record, Text attach);
  // Event 101: user track.
  static void dcUserTrack_101(const std::string& category, const std::string& subCategory,
                              const Status& status, const Attach& attach);
  static void dcUserTrack_101S(const std::string& category, const std::string& subCategory,
                               Text status, Text attach);
  // Events 102 and 103: items.
  static void dcItemGain_102(const DcItemGain& record, const Attach& attach);
  static void dcItemGain_102S(Text record, Text attach);
  static void dcItemUse_103(const DcItemUse& record, const Attach& attach);
  static void dcItemUse_103S(Text record, Text attach);
  // Event 104: online time.
  static void dcUserOnline_104(const Attach& attach, double cumTime, const std::string& session);
  static void dcUserOnlineStr_104(Text attach, double cumTime, const std::string& session);
  static void dcUserOnlineStr_104(Text attach);
  // Events 111 to 299: generic, only the status pairs.
  static void genericDc(const std::string& eventId, const Status& status, const Attach& attach);
  static void genericDcS(const std::string& eventId, Text status, Text attach);

  static constexpr const char* kActivateKey = "dc_user_activate_11";
  static constexpr double kSaveInterval = 5.0;

 private:
  // Queues an event's text and wakes the worker.
  static void queue(std::string text);
  void workerLoop(bool polling);
  bool sleepUnlessStopped(double seconds);

  bool started_ = false;
  int serverNode_ = 0;
  Network upload_;

  // dcSendCondition: the lock and condition the worker waits on.
  mutable std::mutex conditionMutex_;
  std::condition_variable condition_;
  std::condition_variable stopCondition_;  // the stop, for the worker's sleeps
  bool waiting_ = false;
  bool stop_ = false;

  std::thread worker_;
  os::MainQueue::TimerId saveTimer_ = 0;

  // The save thread "dc_save": the timer asks, it writes the queue file (dcAsyncFile saves at
  // once, on the caller's thread).
  void requestSave();
  void saverLoop();
  std::mutex saveMutex_;
  std::condition_variable saveCondition_;
  bool saveWanted_ = false;
  bool stopSaver_ = false;
  std::thread saver_;
};

}  // namespace kuv

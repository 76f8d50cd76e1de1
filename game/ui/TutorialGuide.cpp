/*
 * Leads the player through a scripted stage in numbered steps, each entered through SetStep. A tap
 * moves on from the intro and from step 4, but only after ShowHintLater has shown the tap hint;
 * steps 1 to 3 end through AdvanceFromStep1, AdvanceFromStep2 and OnTenthKill, or when Update
 * finds no next row. Finish then builds the initial stage, opens the HUD and sets the state to
 * Ready. Many changes are overlapping tweens, so their delays decide what the player sees first.
 */
#include "game/ui/TutorialGuide.h"

#include <string>
#include <unordered_map>

#include "Assets/JXGameCore/LocalizedText.h"
#include "game/data/LocalStats.h"
#include "game/data/TaskIds.h"
#include "game/data/TaskProgress.h"
#include "game/round/ChestSpawner.h"
#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/round/StageBuilder.h"
#include "game/services/AudioManager.h"
#include "game/ui/GameHud.h"
#include "game/ui/GameUtil.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

std::string Text(const char* key) {
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  return texts ? texts->Get(key) : key;
}

void SetCameraOffsets(float x, float y) {
  if (GameManager* gm = GameManager::Instance(); gm && gm->Camera) {
    gm->Camera->OffsetX = x;
    gm->Camera->OffsetY = y;
  }
}

void ScaleTo(engine::Transform* t, float s, float seconds, float delay = 0) {
  if (t) tween::DOScale(t, {s, s, s}, seconds).SetDelay(delay);
}

}  // namespace

void TutorialGuide::OnShow() {
  if (Panel) Panel->SetActive(true);
  if (engine::Camera* cam = engine::Camera::main())
    tween::DOOrthoSize(cam, 4.25f, 1.0f).SetEase(tween::Ease::OutBack).SetDelay(0.5f);
  SetCameraOffsets(0, 0);
  if (GameManager* gm = GameManager::Instance()) gm->State = Tutorial;
  ShowHint(false);
  ShowIntro();
  if (AudioManager* audio = AudioManager::Instance) audio->SetMusicState(MusicState::Menu);
}

void TutorialGuide::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void TutorialGuide::ShowIntro() {
  if (GuideText) {
    // The words go in 0.1 s and come back between 1.5 s and 2.5 s; the tap hint starts at 2 s,
    // while they are still fading in.
    tween::DOFade(GuideText, 0.0f, 0.1f);
    tween::DOFade(GuideText, 1.0f, 1.0f).SetDelay(1.5f);
    GuideText->text = Text(kIntroKey);
  }
  if (HintA) HintA->SetLocalScale({0, 0, 0});
  if (HintB) HintB->SetLocalScale({0, 0, 0});
  StartCoroutine(ShowHintLater());
}

engine::IEnumerator TutorialGuide::ShowHintLater() {
  co_yield engine::WaitForSeconds(2.0f);
  ShowHint(true);
}

void TutorialGuide::ShowHint(bool visible) {
  // Decides whether Update takes a tap, and is set before the check for TapHint, so the tutorial
  // can go on without the hint graphic.
  WaitingForTap = visible;
  if (!TapHint) return;
  if (visible) {
    tween::Kill(TapHint.get());
    tween::DOFade(TapHint, 0.0f, 0.1f);
    // A blink already running is kept, so no two loops work on the same graphic.
    if (!BlinkSequence.IsActive()) {
      BlinkSequence = tween::Sequence();
      BlinkSequence.Append(tween::DOFade(TapHint, 1.0f, 0.55f));
      BlinkSequence.Append(tween::DOFade(TapHint, 0.0f, 0.35f).SetDelay(0.65f));
      BlinkSequence.SetLoops(-1);
    }
  } else {
    // The endless blink has to stop before the last fade or it would bring the hint back; the
    // emptied handle lets the next show build a new one.
    BlinkSequence.Kill();
    BlinkSequence = {};
    tween::Kill(TapHint.get());
    tween::DOFade(TapHint, 0.0f, 0.25f);
  }
}

void TutorialGuide::Update() {
  if (WaitingForTap && engine::Input::GetMouseButtonDown(0)) {
    SetStep(Step + 1);
    return;
  }
  // A player who clears every scripted monster without a wrong tap loses no heart, so steps 1
  // and 2 would never end and the stage does not grow: such a player has learnt the lesson and
  // goes on to its last step.
  if (Step >= 1 && Step <= 3) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->State == Tutorial && gm->Stage && !gm->Stage->PeekNextRow()) SetStep(4);
  }
}

// Swaps the words at 0.5 s, when the old ones have faded, just as the fade back begins. The
// callback keeps the key pointer, not a copy, so key must be a string that outlives the fade, as
// the step keys do.
void TutorialGuide::FadeToText(const char* key) {
  if (!GuideText) return;
  engine::Ref<engine::ui::Text> text = GuideText;
  tween::DOFade(GuideText, 0.0f, 0.5f).OnComplete([text, key] {
    if (text) text->text = Text(key);
  });
  tween::DOFade(GuideText, 1.0f, 1.0f).SetDelay(0.5f);
}

void TutorialGuide::SetStep(int step) {
  Step = step;
  // Hiding the hint also clears WaitingForTap, so a tap during steps 1 to 3 cannot skip a step.
  if (step >= 1 && step <= 4) {
    ShowHint(false);
    if (GuideText) GuideText->text.clear();
  }
  switch (step) {
    case 1: {
      if (GuideText) {
        tween::DOFade(GuideText, 0.0f, 0.5f);
        tween::DOFade(GuideText, 1.0f, 1.0f).SetDelay(1.0f);
      }
      ScaleTo(HintA, 0, 0.2f);
      if (HintB) {
        engine::Ref<engine::ui::Text> text = GuideText;
        // The words are set when this scaling ends at 0.5 s, before their fade in starts at 1 s.
        tween::DOScale(HintB, {1, 1, 1}, 0.5f).OnComplete([text] {
          if (text) text->text = Text(kStepKeys[0]);
        });
      }
      if (engine::Camera* cam = engine::Camera::main()) tween::DOOrthoSize(cam, 6.5f, 0.35f);
      SetCameraOffsets(1.15f, 1.15f);
      if (GameManager* gm = GameManager::Instance(); gm && gm->Round) gm->Round->SetUpTutorialStage();
      break;
    }
    case 2:
      FadeToText(kStepKeys[1]);
      ScaleTo(HintA, 1, 0.5f, 0.5f);
      ScaleTo(HintB, 0, 0.2f);
      break;
    case 3:
      FadeToText(kStepKeys[2]);
      ScaleTo(HintA, 1, 0.5f, 0.5f);
      ScaleTo(HintB, 1, 0.5f, 0.5f);
      break;
    case 4:
      FadeToText(kStepKeys[3]);
      ScaleTo(HintA, 0, 0.2f);
      ScaleTo(HintB, 0, 0.2f);
      // Two seconds later a tap counts again and leads out of step 4.
      StartCoroutine(ShowHintLater());
      break;
    case kFinishStep:
      Finish();
      break;
    default:
      break;
  }
}

void TutorialGuide::Finish() {
  ShowHint(false);
  OnHide();
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Chests) gm->Chests->Reset();
  if (gm && gm->Stage) gm->Stage->BuildInitialStage();
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->Hud) ui->Hud->Show();
  // The state leaves Tutorial only after the chests, stage and HUD have been dealt with.
  if (gm) gm->State = Ready;
  // The tutorial counts as a round played.
  if (TaskProgress* tasks = TaskProgress::Instance()) tasks->Add(TaskId::RoundStarted, 1);
  if (LocalStats* stats = LocalStats::Instance()) stats->SetTutorialDay(static_cast<int>(GameUtil::DayStartSeconds()));
}

void TutorialGuide::OnButtonClick(engine::GameObject* button) {
  static const std::unordered_map<std::string, int> kActions = {{GameHud::kLeftButton, 0}, {GameHud::kRightButton, 1}};
  auto it = kActions.find(button->name());
  if (it == kActions.end()) {
    LogUnknownButton(button->name());
    return;
  }
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->Round) return;
  gm->Round->OnInput(it->second == 0 ? Direction::Left : Direction::Right);
}

// Ignored outside step 3, so a call arriving after Update has already moved to step 4 does not
// start that step again.
void TutorialGuide::OnTenthKill() {
  if (Step == 3) SetStep(4);
}

void TutorialGuide::AdvanceFromStep1() {
  if (Step == 1) SetStep(2);
}

void TutorialGuide::AdvanceFromStep2() {
  if (Step == 2) SetStep(3);
}

}  // namespace game

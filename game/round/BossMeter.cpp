#include "game/round/BossMeter.h"

#include "game/services/AudioManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Math.h"

namespace game {

void BossMeter::SetValue(float fraction) {
  BarWidth = engine::Mathf::Clamp01(fraction) * FullWidth;
  if (!Bar) return;
  Bar->size.x = BarWidth;
  const engine::Vector3 p = Bar->transform()->position();
  Bar->transform()->SetPosition({BarLeft + BarWidth / 2, p.y, p.z});
}

void BossMeter::Show() {
  if (Shown) return;
  Shown = true;
  gameObject()->SetActive(true);
  if (AudioManager* audio = AudioManager::Instance) AudioManager::PlaySound(audio->MeterSource);
}

void BossMeter::Hide() {
  Shown = false;
  gameObject()->SetActive(false);
  if (AudioManager* audio = AudioManager::Instance) AudioManager::StopSound(audio->MeterSource);
}

}  // namespace game

/*
 * Keeps one program-wide list of layer names, back to front, where a layer's value is its index,
 * so replacing the list can change the values of existing names.
 */
#include "platform/engine/SortingLayer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& list() {
  static std::vector<std::string> l{"Default"};
  return l;
}
}  // namespace

void SortingLayer::SetLayers(std::vector<std::string> backToFront) {
  if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
    backToFront.insert(backToFront.begin(), "Default");
  list() = std::move(backToFront);
}

const std::vector<std::string>& SortingLayer::layers() { return list(); }

int SortingLayer::GetLayerValueFromName(std::string_view name) {
  const auto& l = list();
  auto it = std::find(l.begin(), l.end(), name);
  // SetLayers keeps "Default" in the list, so this second search finds it.
  if (it == l.end()) it = std::find(l.begin(), l.end(), "Default");
  return static_cast<int>(it - l.begin());
}

}  // namespace engine

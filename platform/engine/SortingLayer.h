#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The project's sorting layers, back to front. Sprites draw by layer first, then by their order
// within it. A name that is not among them sorts as "Default".
struct SortingLayer {
  // "Default" is kept first when the list leaves it out.
  static void SetLayers(std::vector<std::string> backToFront);
  static const std::vector<std::string>& layers();
  // Position of the layer in the list (the layer "Default" for an unknown name).
  static int GetLayerValueFromName(std::string_view name);
};

}  // namespace engine

/*
 * Supplies the untemplated part of the singletons: readable type names and the list of reset
 * functions that tests run.
 */
#include "Assets/JXGameCore/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace jx {
namespace {
std::vector<void (*)()>& resets() {
  // Created on first use, so a registration during another file's static initialisation finds it
  // ready.
  static std::vector<void (*)()> r;
  return r;
}
}  // namespace

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void detail::RegisterSingletonReset(void (*reset)()) { resets().push_back(reset); }

void ResetSingletonsForTests() {
  for (auto r : resets()) r();
}

}  // namespace jx

/*
 * Holds the attached desktop in one atomic pointer; a detach swaps in null only while that same
 * pointer is still stored.
 */
#include "platform/os/Desktop.h"

#include <atomic>

namespace os {
namespace {
std::atomic<Desktop*> g_desktop{nullptr};
}  // namespace

Desktop* Desktop::Current() { return g_desktop.load(); }
void Desktop::Attach(Desktop* desktop) { g_desktop.store(desktop); }
void Desktop::Detach(Desktop* desktop) {
  Desktop* expected = desktop;
  g_desktop.compare_exchange_strong(expected, nullptr);
}

}  // namespace os

/*
 * Listens on a loopback port picked by the kernel and mistreats each accepted connection in the
 * way the mode asks. One thread serves the connections in turn; the destructor sets a flag that
 * this thread polls and then waits for it.
 */
#include "tests/support/FaultyCollector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace tc::test {

FaultyCollector::FaultyCollector(Mode mode) : mode_(mode) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in addr is still 0, so bind picks a free one and getsockname writes it back for
  // port_.
  socklen_t length = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
    throw std::runtime_error("the faulty collector could not listen");
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

FaultyCollector::~FaultyCollector() {
  stopping_ = true;
  // Serve uses the listener until it returns, so the join has to come before the close.
  thread_.join();
  ::close(listener_);
}

void FaultyCollector::Serve() {
  std::vector<int> held;  // hanging connections, closed at the stop
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms limit lets an idle loop notice stopping_ soon.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    // Read what the request sends at once (headers and usually the body).
    char buffer[65536];
    pollfd r{fd, POLLIN, 0};
    if (::poll(&r, 1, 2000) > 0) (void)::read(fd, buffer, sizeof buffer);
    switch (mode_) {
      case Mode::Reset: {
        linger l{1, 0};  // closing with a zero linger sends RST
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
        break;
      }
      case Mode::Garbage: {
        static const char junk[] = "\x01\x02 not http at all \xff\xfe\r\n\r\n";
        (void)::write(fd, junk, sizeof junk - 1);
        ::close(fd);
        break;
      }
      case Mode::Hang:
        // Kept open, since closing it would give the client an end of stream instead of silence.
        held.push_back(fd);
        break;
    }
  }
  for (int fd : held) ::close(fd);
}

}  // namespace tc::test

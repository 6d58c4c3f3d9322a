#pragma once

namespace zrtest {

// A TCP port on 127.0.0.1 that nobody listens on right now (the kernel's pick); -1 when none.
int FreeLoopbackPort();
// Whether something accepts TCP connections on 127.0.0.1 at the port.
bool AcceptsOnLoopback(int port);

}  // namespace zrtest

#pragma once

namespace zrtest {

// A TCP port on 127.0.0.1 that nobody listens on right now (the kernel's pick); -1 when none.
int FreeLoopbackPort();
// Whether something accepts TCP connections on 127.0.0.1 at the port.
bool AcceptsOnLoopback(int port);
// A socket listening on 127.0.0.1 at a port the kernel picks, given in `port`; -1 on failure.
int ListenOnLoopback(int backlog, int& port);
// A socket connected to 127.0.0.1 at the port; -1 when nothing accepts.
int ConnectToLoopback(int port);

}  // namespace zrtest

#pragma once

namespace fbl::zsql {

// The tunnel threads that run. They are detached, so the process's end would tear the crypto
// library down under a thread still saying goodbye to its SSH server; instead the end tells
// them to stop and waits a short while for them.

// Counts one running tunnel thread while it lives.
class TunnelThreadScope {
 public:
  TunnelThreadScope();
  ~TunnelThreadScope();
  TunnelThreadScope(const TunnelThreadScope&) = delete;
  TunnelThreadScope& operator=(const TunnelThreadScope&) = delete;
};

// True once the process ends: a tunnel stops serving and closes at once.
bool TunnelsStopping();

// Makes the process's end wait for the running tunnels; called once, after libssh2 is set up,
// so that it runs before libssh2's and the crypto library's own clean-up.
void WaitForTunnelsAtExit();

}  // namespace fbl::zsql

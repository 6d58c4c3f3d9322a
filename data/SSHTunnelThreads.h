#pragma once

#include <functional>

namespace fbl::zsql {

// The tunnel threads. Each runs on its own, but the process's end must not tear the crypto
// library down under a thread still saying goodbye to its SSH server or still freeing its
// thread's crypto state: the end tells them to stop and waits a short while until each has
// ended altogether (joined).

// Runs the body on a thread of its own.
void StartTunnelThread(std::function<void()> body);

// True once the process ends: a tunnel stops serving and closes at once.
bool TunnelsStopping();

// Makes the process's end wait for the running tunnels; called once, after libssh2 is set up,
// so that it runs before libssh2's and the crypto library's own clean-up.
void WaitForTunnelsAtExit();

}  // namespace fbl::zsql

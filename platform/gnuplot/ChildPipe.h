#pragma once

#include <string>

// Writes all bytes to a pipe whose reader may be gone. A reader that is gone gives false,
// never a SIGPIPE: the signal is blocked in this thread for the write and a SIGPIPE the write
// raised is taken off again, so the host process's disposition never comes into play.
bool WriteWithoutSigpipe(int fd, const std::string& bytes);

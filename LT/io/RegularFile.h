#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LT {

enum class FileReadResult { kRead, kCannotOpen, kNotRegular, kTooLarge, kReadError };

// Reads a whole regular file of at most maxBytes into `bytes`. The path may come from data,
// so anything else is refused before it is read: a FIFO would block the open for ever, a
// device would read without end. The open itself never waits.
FileReadResult ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes);

// The path with its links resolved; empty when it names nothing.
std::string RealPath(const std::string& path);

}  // namespace LT

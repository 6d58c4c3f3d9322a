#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/gnuplot/GnuplotTerminal.h"

// Decodes the forwarder's record stream (see GnuplotForwarder.h) into terminal calls. Bytes
// come in pieces as the child writes them; a record is decoded once it is whole.
class GnuplotStreamDecoder {
 public:
  // reply gets the answer to a font record ("v h\n"); false from it stops the decoding.
  GnuplotStreamDecoder(I_GnuplotTerminal& terminal, std::function<bool(const std::string&)> reply)
      : mTerminal(terminal), mReply(std::move(reply)) {}

  // False once the stream is found broken (an unknown or malformed record): what follows is
  // ignored, since it cannot be read in step.
  bool Feed(const char* bytes, size_t count);
  bool Broken() const { return mBroken; }
  // The sync record came: the chart is complete; nothing after it is decoded.
  bool Synced() const { return mSynced; }
  // Bytes of a record not yet complete.
  size_t Pending() const { return mBuffer.size() - mStart; }

 private:
  // 1 decoded, 0 incomplete, -1 malformed.
  int DecodeOne();

  I_GnuplotTerminal& mTerminal;
  std::function<bool(const std::string&)> mReply;
  std::string mBuffer;
  size_t mStart = 0;
  bool mBroken = false;
  bool mSynced = false;
};

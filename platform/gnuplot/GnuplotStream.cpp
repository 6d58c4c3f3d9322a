/*
 * Turns the forwarder's byte stream back into calls on an I_GnuplotTerminal. Feed appends to
 * mBuffer and runs DecodeOne until the data runs out, the stream proves broken or the K record
 * arrives; mStart marks the first byte not yet decoded. DecodeOne returns 1 for a record taken, 0
 * for one not fully arrived and -1 for a failure. An incomplete record leaves mStart in place and
 * is read again from its opcode on the next Feed, so the terminal sees a record only once it is
 * whole.
 */
#include "platform/gnuplot/GnuplotStream.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Reads the fields of one record from a buffer that may end early.
class RecordReader {
 public:
  RecordReader(const std::string& buffer, size_t start) : mText(buffer), mPos(start) {}

  bool Incomplete() const { return mIncomplete; }
  bool Bad() const { return mBad; }
  size_t Position() const { return mPos; }

  char Opcode() {
    if (mPos >= mText.size()) return Stop(true);
    return mText[mPos++];
  }
  int32_t Int() {
    const std::string_view field = Field();
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The number must fill the field: "12x" and an empty field are both bad.
    if (!Failed() && (ec != std::errc() || end != field.data() + field.size())) mBad = true;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) mBad = true;
    return static_cast<int32_t>(v);
  }
  double Double() {
    const std::string field(Field());
    if (Failed()) return 0.0;
    char* end = nullptr;
    const double v = std::strtod(field.c_str(), &end);  // the forwarder writes '.', and so does "C"
    if (field.empty() || *end != '\0') mBad = true;
    return v;
  }
  std::string String() {
    if (!Blank()) return {};
    const size_t colon = mText.find(':', mPos);
    if (colon == std::string::npos) {
      // With no colon yet, fewer than 12 bytes may be a length still arriving; 12 or more cannot
      // be and are malformed.
      Stop(mText.size() - mPos < 12);
      return {};
    }
    size_t length = 0;
    const auto [end, ec] = std::from_chars(mText.data() + mPos, mText.data() + colon, length);
    if (ec != std::errc() || end != mText.data() + colon) {
      Stop(false);
      return {};
    }
    // With "5:ab" buffered, 2 bytes are there and 5 are needed, so the record waits. Comparing the
    // remainder avoids adding a huge length to a position, which could overflow.
    if (mText.size() - colon - 1 < length) {
      Stop(true);
      return {};
    }
    std::string out = mText.substr(colon + 1, length);
    mPos = colon + 1 + length;
    return out;
  }
  // The line feed that ends the record.
  bool End() {
    if (Failed()) return false;
    if (mPos >= mText.size()) return Stop(true);
    if (mText[mPos] != '\n') return Stop(false);
    ++mPos;
    return true;
  }

 private:
  // Once a flag is set, later field reads give zero or empty text and do not move mPos, so a case
  // can read all its fields and check once in End.
  bool Failed() const { return mIncomplete || mBad; }
  bool Stop(bool incomplete) {
    (incomplete ? mIncomplete : mBad) = true;
    return false;
  }
  bool Blank() {
    if (Failed()) return false;
    if (mPos >= mText.size()) return Stop(true);
    if (mText[mPos] != ' ') return Stop(false);
    ++mPos;
    return true;
  }
  std::string_view Field() {
    if (!Blank()) return {};
    size_t end = mPos;
    while (end < mText.size() && mText[end] != ' ' && mText[end] != '\n') ++end;
    // A field that touches the end of the buffer may go on in the next bytes ("12" may become
    // "123"), so it counts only when a blank or line feed follows.
    if (end >= mText.size()) {
      Stop(true);
      return {};
    }
    std::string_view out(mText.data() + mPos, end - mPos);
    mPos = end;
    return out;
  }

  const std::string& mText;
  size_t mPos;
  bool mIncomplete = false;
  bool mBad = false;
};

// Also the limit for polygon corners; both counts are checked before memory is reserved for them.
constexpr int32_t kMaxImagePixels = 1 << 24;

}  // namespace

bool GnuplotStreamDecoder::Feed(const char* bytes, size_t count) {
  if (mBroken) return false;
  // Bytes after the sync record are dropped.
  if (mSynced) return true;
  mBuffer.append(bytes, count);
  while (!mSynced) {
    const int result = DecodeOne();
    if (result < 0) {
      // Permanent: each later Feed returns false without decoding.
      mBroken = true;
      return false;
    }
    if (result == 0) break;
  }
  // Drops the decoded part only when it is over 64 KiB and over half the buffer, so fewer bytes
  // move than are freed: at mStart 70000 of 100000, 30000 move.
  if (mStart > 65536 && mStart * 2 > mBuffer.size()) {
    mBuffer.erase(0, mStart);
    mStart = 0;
  }
  return true;
}

int GnuplotStreamDecoder::DecodeOne() {
  RecordReader r(mBuffer, mStart);
  const char op = r.Opcode();
  // An empty remainder yields opcode 0, which the default case would otherwise report as a broken
  // stream.
  if (r.Incomplete()) return 0;
  I_GnuplotTerminal& t = mTerminal;
  // Each case reads its fields, checks the record's end, then calls the terminal.
  auto done = [&]() { return r.End(); };
  switch (op) {
    case 'K': if (done()) mSynced = true; break;
    case 'G': if (done()) t.Graphics(); break;
    case 'T': if (done()) t.Text(); break;
    case 'M': { const int32_t x = r.Int(), y = r.Int(); if (done()) t.Move(x, y); break; }
    case 'V': { const int32_t x = r.Int(), y = r.Int(); if (done()) t.Vector(x, y); break; }
    case 'L': { const int32_t lt = r.Int(); if (done()) t.LineType(lt); break; }
    case 'S': {
      const int32_t x = r.Int(), y = r.Int();
      const std::string text = r.String();
      if (done()) t.PutText(x, y, text);
      break;
    }
    case 'A': { const int32_t a = r.Int(); if (done()) t.TextAngle(a); break; }
    case 'J': { const int32_t m = r.Int(); if (done()) t.JustifyText(m); break; }
    case 'P': { const int32_t x = r.Int(), y = r.Int(), s = r.Int(); if (done()) t.DrawPoint(x, y, s); break; }
    case 'F': {
      const std::string font = r.String();
      if (!done()) break;
      int32_t v = 0, h = 0;
      t.SetFont(font, v, h);
      mStart = r.Position();
      // gnuplot is blocked in set_font until this line arrives, so the sizes go out before any
      // further record is decoded. A failed reply breaks the stream.
      if (!mReply(std::to_string(v) + " " + std::to_string(h) + "\n")) return -1;
      return 1;
    }
    case 'Z': { const double s = r.Double(); if (done()) t.PointSize(s); break; }
    case 'B': {
      const int32_t s = r.Int(), x = r.Int(), y = r.Int(), w = r.Int(), h = r.Int();
      if (done()) t.FillBox(s, x, y, w, h);
      break;
    }
    case 'W': { const double w = r.Double(); if (done()) t.LineWidth(w); break; }
    case 'C': {
      const int32_t kind = r.Int(), lt = r.Int();
      const double red = r.Double(), green = r.Double(), blue = r.Double();
      if (done()) t.SetColor(static_cast<I_GnuplotTerminal::EColorKind>(kind), lt, red, green, blue);
      break;
    }
    case 'Y': {
      const int32_t style = r.Int(), n = r.Int();
      if (n < 0 || n > kMaxImagePixels) return r.Incomplete() ? 0 : -1;
      std::vector<I_GnuplotTerminal::Point> corners(static_cast<size_t>(n));
      for (auto& c : corners) {
        c.x = r.Int();
        c.y = r.Int();
      }
      if (done()) t.FilledPolygon(style, corners);
      break;
    }
    case 'I': {
      const int32_t m = r.Int(), n = r.Int(), rgba = r.Int();
      I_GnuplotTerminal::Point corners[4];
      for (auto& c : corners) {
        c.x = r.Int();
        c.y = r.Int();
      }
      // Fields that have not arrived read as zero, so the sizes mean nothing until the header is
      // complete.
      if (r.Incomplete()) return 0;
      // The product is taken in 64 bits because 65536 * 65536 does not fit in 32.
      if (r.Bad() || m < 0 || n < 0 || int64_t{m} * n > kMaxImagePixels) return -1;
      // A 2 by 3 image carries 18 values, or 24 with alpha.
      std::vector<double> values(static_cast<size_t>(m) * n * (rgba ? 4 : 3));
      for (double& v : values) v = r.Double();
      if (done()) t.Image(m, n, values, corners, rgba != 0);
      break;
    }
    default: return -1;
  }
  // A case whose End failed made no terminal call and lands here, where the reader's flags tell
  // waiting from malformed.
  if (r.Incomplete()) return 0;
  if (r.Bad()) return -1;
  mStart = r.Position();
  return 1;
}

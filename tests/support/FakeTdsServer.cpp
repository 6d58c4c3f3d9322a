/*
 * Plays a database server on the loopback interface that speaks enough of the TDS protocol for a
 * client to log in and run batches against prepared answers. An acceptor thread starts one thread
 * per connection; there Serve picks a reply by message type, and Respond looks up the answer for a
 * batch. ResultStream turns that answer into tokens and SendMessage sends them. The mutex guards
 * what the test shares with these threads: answers, recorded queries, last login and open
 * connections. A test should set an answer before its client sends the query.
 */
#include "support/FakeTdsServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "LT/text/Utf16.h"
#include "LT/text/Utf8.h"
#include "support/Loopback.h"

namespace zrtest {
namespace {

// Design: a response is built whole as a token stream (Wire), then cut into packets. Each
// connection reads whole messages (packets up to the end-of-message bit) and answers by type.

constexpr uint8_t kPacketBatch = 0x01, kPacketReply = 0x04, kPacketAttention = 0x06, kPacketLogin = 0x10,
                  kPacketPrelogin = 0x12;
// Goes out in the prelogin reply and tells the client that the connection stays unencrypted.
constexpr uint8_t kEncryptNotSupported = 0x02;
// Counts the 8-byte header too, so a packet carries at most 4088 bytes of payload. The login reply
// announces the same size.
constexpr size_t kPacketSize = 4096;
// Status bits of a DONE token: more results follow, the statement failed, the row count is valid,
// an attention is acknowledged.
constexpr uint16_t kDoneMore = 0x0001, kDoneError = 0x0002, kDoneCount = 0x0010, kDoneAttention = 0x0020;
// Latin1_General_CI_AS.
constexpr uint8_t kCollation[5] = {0x09, 0x04, 0xD0, 0x00, 0x34};

// A byte buffer with chained writers. Integers are split down to single bytes, low byte first,
// whatever the host's own order: u32(0x01020304) gives 04 03 02 01. Length prefixes are cut to
// their width, so bVarChar takes at most 255 units, and usVarChar and the body of sized at most
// 65535 units or bytes.
class Wire {
 public:
  Wire& u8(uint8_t v) { mBytes.push_back(static_cast<char>(v)); return *this; }
  Wire& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
  Wire& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Wire& u64(uint64_t v) { return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32)); }
  Wire& bytes(const std::string& b) { mBytes += b; return *this; }
  Wire& bytes(const uint8_t* b, size_t n) { mBytes.append(reinterpret_cast<const char*>(b), n); return *this; }
  // UTF-8 in, UCS-2 little-endian out.
  Wire& ucs2(const std::string& utf8) {
    for (char16_t unit : LT::ToUtf16<char16_t>(LT::FromUtf8(utf8))) u16(unit);
    return *this;
  }
  // Length prefixes count UTF-16 units and not UTF-8 bytes; a character outside the basic plane
  // counts as two.
  static size_t Units(const std::string& utf8) { return LT::ToUtf16<char16_t>(LT::FromUtf8(utf8)).size(); }
  Wire& bVarChar(const std::string& utf8) { return u8(static_cast<uint8_t>(Units(utf8))).ucs2(utf8); }
  Wire& usVarChar(const std::string& utf8) { return u16(static_cast<uint16_t>(Units(utf8))).ucs2(utf8); }
  // A token whose body follows a 16-bit length.
  Wire& sized(uint8_t token, const Wire& body) {
    return u8(token).u16(static_cast<uint16_t>(body.mBytes.size())).bytes(body.mBytes);
  }
  const std::string& str() const { return mBytes; }

 private:
  std::string mBytes;
};

// Days since 1970-01-01 in the Gregorian calendar. The year is taken to start in March, so the
// leap day comes last and month lengths follow one formula. For 1970-01-01 the year becomes 1969,
// era 4, year of era 369 and day of year 306, which adds up to 719468 and so to 0.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097LL + static_cast<int64_t>(doe) - 719468;
}

// "12.34" with `scale` decimals as a whole number of the smallest unit.
__int128 ScaledDecimal(const std::string& text, int scale) {
  __int128 value = 0;
  // Stays -1 until the point is seen, then counts the digits after it. "12.34" with scale 4 reads
  // as 1234 and is filled up to 123400; surplus digits are cut and not rounded, so "1.239" with
  // scale 2 gives 123.
  int decimals = -1;
  for (char c : text) {
    if (c == '.') decimals = 0;
    if (c < '0' || c > '9') continue;
    if (decimals >= scale) break;
    value = value * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  for (int d = decimals < 0 ? 0 : decimals; d < scale; ++d) value *= 10;
  return text.rfind('-', 0) == 0 ? -value : value;
}

// The length of the whole cell: one sign byte and a magnitude of 4, 8, 12 or 16 bytes.
int DecimalLength(int precision) { return precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17; }

void TableName(Wire& w) { w.u8(1).usVarChar("t"); }

// Describes a column ahead of its rows. The client reads the cells by this description, so lengths
// and scales here must agree with what Cell writes for the same type. The integer, float, money
// and datetime types use their nullable forms, which carry the width as a byte.
void TypeInfo(Wire& w, const TdsColumn& column) {
  switch (column.type) {
    case TdsType::kBit: w.u8(0x68).u8(1); break;
    case TdsType::kTinyInt: w.u8(0x26).u8(1); break;
    case TdsType::kSmallInt: w.u8(0x26).u8(2); break;
    case TdsType::kInt: w.u8(0x26).u8(4); break;
    case TdsType::kBigInt: w.u8(0x26).u8(8); break;
    case TdsType::kReal: w.u8(0x6D).u8(4); break;
    case TdsType::kFloat: w.u8(0x6D).u8(8); break;
    case TdsType::kDecimal:
      w.u8(0x6A).u8(static_cast<uint8_t>(DecimalLength(column.precision))).u8(static_cast<uint8_t>(column.precision));
      w.u8(static_cast<uint8_t>(column.scale));
      break;
    case TdsType::kMoney: w.u8(0x6E).u8(8); break;
    case TdsType::kDateTime: w.u8(0x6F).u8(8); break;
    case TdsType::kDate: w.u8(0x28); break;
    case TdsType::kTime: w.u8(0x29).u8(static_cast<uint8_t>(column.scale)); break;
    case TdsType::kDateTime2: w.u8(0x2A).u8(static_cast<uint8_t>(column.scale)); break;
    case TdsType::kDateTimeOffset: w.u8(0x2B).u8(static_cast<uint8_t>(column.scale)); break;
    case TdsType::kGuid: w.u8(0x24).u8(16); break;
    case TdsType::kNVarChar: w.u8(0xE7).u16(8000).bytes(kCollation, 5); break;
    case TdsType::kVarChar: w.u8(0xA7).u16(8000).bytes(kCollation, 5); break;
    case TdsType::kBinary: w.u8(0xAD).u16(static_cast<uint16_t>(column.size)); break;
    case TdsType::kVarBinary: w.u8(0xA5).u16(8000); break;
    case TdsType::kText: w.u8(0x23).u32(0x7FFFFFFF).bytes(kCollation, 5); TableName(w); break;
    case TdsType::kImage: w.u8(0x22).u32(0x7FFFFFFF); TableName(w); break;
  }
}

// Null is a length of zero with no data. Otherwise the low `length` bytes go out, low byte first;
// negative numbers arrive in two's complement, so -2 as a small integer gives FE FF.
void FixedCell(Wire& w, const TdsCell& cell, uint8_t length, uint64_t bits) {
  if (!cell) {
    w.u8(0);
    return;
  }
  w.u8(length);
  for (uint8_t i = 0; i < length; ++i) w.u8(static_cast<uint8_t>(bits >> (8 * i)));
}

uint64_t DoubleBits(const std::string& text) {
  const double value = std::stod(text);
  uint64_t bits;
  // Copies the bit pattern itself; a cast would convert the value to a whole number.
  std::memcpy(&bits, &value, 8);
  return bits;
}

uint64_t FloatBits(const std::string& text) {
  const float value = std::stof(text);
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

uint64_t DateTimeBits(const std::string& text) {
  int y = 1900, mo = 1, d = 1, h = 0, mi = 0, s = 0, ms = 0;
  std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &ms);
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - DaysFromCivil(1900, 1, 1);
  // Time runs in ticks of 1/300 second, rounded to the nearest: "1900-01-02 00:00:01.500" gives
  // day 1 and 300 + 150 = 450 ticks. The fraction is read as a whole number of milliseconds, so it
  // needs three digits: ".5" would count as 5 ms.
  const uint32_t ticks = static_cast<uint32_t>((h * 3600 + mi * 60 + s) * 300 + (ms * 300 + 500) / 1000);
  return static_cast<uint32_t>(days) | (static_cast<uint64_t>(ticks) << 32);
}

// The parts of "YYYY-MM-DD", "hh:mm:ss.fffffff", both with a blank between, and a
// trailing " +hh:mm" offset; what the text leaves out is zero (the date 0001-01-01).
struct WhenParts {
  int64_t days = 0;          // since 0001-01-01
  int64_t seconds = 0;       // since midnight
  int64_t tenthMicros = 0;   // the fraction, in units of 100 ns
  int offsetMinutes = 0;
};

WhenParts ParseWhen(const std::string& text) {
  WhenParts parts;
  size_t at = 0;
  int y = 1, mo = 1, d = 1;
  // A dash among the first five characters marks a date. In "08:30:00 -05:00" the dash comes later
  // and belongs to the offset, so the date stays 0001-01-01.
  if (text.find('-') != std::string::npos && text.find('-') < 5) {
    std::sscanf(text.c_str(), "%d-%d-%d", &y, &mo, &d);
    at = text.find(' ');
    at = at == std::string::npos ? text.size() : at + 1;
  }
  parts.days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) - DaysFromCivil(1, 1, 1);
  if (at < text.size()) {
    int h = 0, mi = 0, sec = 0;
    std::sscanf(text.c_str() + at, "%d:%d:%d", &h, &mi, &sec);
    parts.seconds = h * 3600 + mi * 60 + sec;
    const size_t dot = text.find('.', at);
    const size_t blank = text.find(' ', at);
    // Without an offset blank is npos, the largest value, so the comparison still holds.
    if (dot != std::string::npos && dot < blank) {
      std::string digits = text.substr(dot + 1, (blank == std::string::npos ? text.size() : blank) - dot - 1);
      // Fills or cuts the fraction to seven digits: "5" becomes "5000000", half a second in units
      // of 100 ns.
      digits.resize(7, '0');
      parts.tenthMicros = std::stoll(digits);
    }
    if (blank != std::string::npos) {
      int oh = 0, om = 0;
      // Starts after the blank and the sign. The sign is read on its own, so "-00:30" still gives
      // -30 minutes although its hours are zero.
      std::sscanf(text.c_str() + blank + 2, "%d:%d", &oh, &om);
      parts.offsetMinutes = (text[blank + 1] == '-' ? -1 : 1) * (oh * 60 + om);
    }
  }
  return parts;
}

// Bytes needed for a full day at that scale: 8,640,000 units at scale 2 fit in three, 864,000,000
// at scale 4 in four, and scale 7 needs five.
int TimeLength(int scale) { return scale <= 2 ? 3 : scale <= 4 ? 4 : 5; }

void TimeBytes(Wire& w, const WhenParts& parts, int scale) {
  int64_t power = 1;
  for (int i = 0; i < scale; ++i) power *= 10;
  int64_t divisor = 1;
  for (int i = scale; i < 7; ++i) divisor *= 10;
  // Counts units of the column's scale since midnight and drops finer digits: 01:00:00.5 at scale
  // 3 is 3600 * 1000 + 5000000 / 10000 = 3600500.
  const uint64_t units = static_cast<uint64_t>(parts.seconds * power + parts.tenthMicros / divisor);
  for (int i = 0; i < TimeLength(scale); ++i) w.u8(static_cast<uint8_t>(units >> (8 * i)));
}

void DateBytes(Wire& w, int64_t days) {
  for (int i = 0; i < 3; ++i) w.u8(static_cast<uint8_t>(days >> (8 * i)));
}

// DATE, TIME, DATETIME2 and DATETIMEOFFSET cells; an offset's date and time go as UTC.
void WhenCell(Wire& w, const TdsColumn& column, const TdsCell& cell) {
  if (!cell) {
    w.u8(0);
    return;
  }
  WhenParts parts = ParseWhen(*cell);
  const int time = TimeLength(column.scale);
  switch (column.type) {
    case TdsType::kDate: w.u8(3); DateBytes(w, parts.days); break;
    case TdsType::kTime: w.u8(static_cast<uint8_t>(time)); TimeBytes(w, parts, column.scale); break;
    case TdsType::kDateTime2:
      w.u8(static_cast<uint8_t>(time + 3));
      TimeBytes(w, parts, column.scale);
      DateBytes(w, parts.days);
      break;
    default: {
      // Days and seconds are joined first so that the offset can cross midnight: 01:00 at +02:00
      // gives 23:00 of the day before. The offset itself follows the date, so the client can
      // restore the local time.
      const int64_t utc = parts.days * 86400 + parts.seconds - parts.offsetMinutes * 60;
      parts.days = utc / 86400;
      parts.seconds = utc % 86400;
      w.u8(static_cast<uint8_t>(time + 5));
      TimeBytes(w, parts, column.scale);
      DateBytes(w, parts.days);
      w.u16(static_cast<uint16_t>(static_cast<int16_t>(parts.offsetMinutes)));
    }
  }
}

// Swaps bytes within the first three groups, so a text that starts 00112233-4455 goes out as 33 22
// 11 00 55 44; the last eight bytes keep their order. Missing digits become zero bytes.
std::string GuidBytes(const std::string& text) {
  std::string hex;
  for (char c : text) {
    if (c != '-') hex.push_back(c);
  }
  std::string raw;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) raw.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  raw.resize(16);
  // The first three groups are little-endian on the wire.
  std::swap(raw[0], raw[3]);
  std::swap(raw[1], raw[2]);
  std::swap(raw[4], raw[5]);
  std::swap(raw[6], raw[7]);
  return raw;
}

void ShortCell(Wire& w, const TdsCell& cell, bool ucs2) {
  if (!cell) {
    // A length of 0xFFFF marks null, which keeps it apart from an empty text of length 0. Lengths
    // count bytes, hence twice the units for UCS-2.
    w.u16(0xFFFF);
  } else if (ucs2) {
    w.u16(static_cast<uint16_t>(Wire::Units(*cell) * 2)).ucs2(*cell);
  } else {
    w.u16(static_cast<uint16_t>(cell->size())).bytes(*cell);
  }
}

void LongCell(Wire& w, const TdsCell& cell) {
  if (!cell) {
    w.u8(0);
    return;
  }
  // A 16-byte text pointer and an 8-byte timestamp come before the data; the client needs them in
  // place, whatever they hold. A pointer length of zero means null.
  w.u8(16).bytes(std::string(16, '\x01')).bytes(std::string(8, '\0')).u32(static_cast<uint32_t>(cell->size()));
  w.bytes(*cell);
}

void Cell(Wire& w, const TdsColumn& column, const TdsCell& cell) {
  // A null cell gets the text "0" because the number parsers below throw on empty text; the
  // writers still receive the cell itself and write null.
  const std::string text = cell.value_or("0");
  switch (column.type) {
    case TdsType::kBit:
    case TdsType::kTinyInt: FixedCell(w, cell, 1, static_cast<uint64_t>(std::stoll(text))); break;
    case TdsType::kSmallInt: FixedCell(w, cell, 2, static_cast<uint64_t>(std::stoll(text))); break;
    case TdsType::kInt: FixedCell(w, cell, 4, static_cast<uint64_t>(std::stoll(text))); break;
    case TdsType::kBigInt: FixedCell(w, cell, 8, static_cast<uint64_t>(std::stoll(text))); break;
    case TdsType::kReal: FixedCell(w, cell, 4, FloatBits(text)); break;
    case TdsType::kFloat: FixedCell(w, cell, 8, DoubleBits(text)); break;
    case TdsType::kMoney: {
      // Money travels as a whole number of ten-thousandths, so "1.5" is 15000.
      const uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(ScaledDecimal(text, 4)));
      FixedCell(w, cell, 8, (v >> 32) | (v << 32));  // the high half first
      break;
    }
    case TdsType::kDateTime: FixedCell(w, cell, 8, DateTimeBits(text)); break;
    case TdsType::kDate:
    case TdsType::kTime:
    case TdsType::kDateTime2:
    case TdsType::kDateTimeOffset: WhenCell(w, column, cell); break;
    case TdsType::kDecimal: {
      if (!cell) {
        w.u8(0);
        break;
      }
      const int length = DecimalLength(column.precision);
      __int128 v = ScaledDecimal(text, column.scale);
      // The sign byte, 1 for zero and above, must be written before v is made positive; the
      // magnitude then fills the remaining length - 1 bytes.
      w.u8(static_cast<uint8_t>(length)).u8(v < 0 ? 0 : 1);
      if (v < 0) v = -v;
      for (int i = 0; i < length - 1; ++i) w.u8(static_cast<uint8_t>(v >> (8 * i)));
      break;
    }
    case TdsType::kGuid:
      if (cell) {
        w.u8(16).bytes(GuidBytes(text));
      } else {
        w.u8(0);
      }
      break;
    case TdsType::kNVarChar: ShortCell(w, cell, true); break;
    case TdsType::kVarChar:
    case TdsType::kBinary:
    case TdsType::kVarBinary: ShortCell(w, cell, false); break;
    case TdsType::kText:
    case TdsType::kImage: LongCell(w, cell); break;
  }
}

void Done(Wire& w, uint16_t status, uint16_t command, uint64_t rows) { w.u8(0xFD).u16(status).u16(command).u64(rows); }

void Error(Wire& w, int number, int severity, const std::string& text, int line) {
  Wire body;
  body.u32(static_cast<uint32_t>(number)).u8(1).u8(static_cast<uint8_t>(severity)).usVarChar(text);
  body.bVarChar("zrtds").bVarChar("").u32(static_cast<uint32_t>(line));
  w.sized(0xAA, body);
}

void EnvChange(Wire& w, uint8_t type, const std::string& value, const std::string& old) {
  Wire body;
  body.u8(type).bVarChar(value).bVarChar(old);
  w.sized(0xE3, body);
}

// The token stream of an answer; `cut` tells whether it ends early (a hang-up after some rows).
std::string ResultStream(const TdsAnswer& answer, bool* cut = nullptr) {
  Wire w;
  // An error replaces the result sets: the client gets the error token and a failed DONE, and
  // nothing else.
  if (answer.errorNumber) {
    Error(w, answer.errorNumber, answer.errorClass, answer.errorText, answer.errorLine);
    Done(w, kDoneError, 0, 0);
    return w.str();
  }
  if (answer.results.empty()) Done(w, 0, 0, 0);
  for (size_t r = 0; r < answer.results.size(); ++r) {
    const TdsResultSet& set = answer.results[r];
    // Set on the DONE of all sets but the last, so the client goes on reading.
    const uint16_t more = r + 1 < answer.results.size() ? kDoneMore : 0;
    // A set without columns answers a statement that returns no rows, so a bare DONE is enough.
    if (set.columns.empty()) {
      Done(w, more, 0, 0);
      continue;
    }
    w.u8(0x81).u16(static_cast<uint16_t>(set.columns.size()));
    for (const TdsColumn& column : set.columns) {
      w.u32(0).u16(0x0001);  // user type; nullable
      TypeInfo(w, column);
      w.bVarChar(column.name);
    }
    for (size_t n = 0; n < set.rows.size(); ++n) {
      // Checked before row n is written: with 2, rows 0 and 1 go out and the stream stops without
      // a DONE. This concerns the first set alone, and a number not below its row count has no
      // effect.
      if (r == 0 && answer.hangUpAfterRows >= 0 && n == static_cast<size_t>(answer.hangUpAfterRows)) {
        if (cut) *cut = true;
        return w.str();
      }
      const auto& row = set.rows[n];
      w.u8(0xD1);
      // A row shorter than the columns is filled up with nulls; surplus cells are ignored.
      for (size_t c = 0; c < set.columns.size(); ++c) Cell(w, set.columns[c], c < row.size() ? row[c] : TdsCell());
    }
    Done(w, static_cast<uint16_t>(more | kDoneCount), 0xC1, set.rows.size());
  }
  return w.str();
}

// One recv may bring less than asked, so this loops until all bytes are there. A closed or failed
// connection gives false.
bool ReadAll(int socket, char* out, size_t count) {
  while (count > 0) {
    const ssize_t got = recv(socket, out, count, 0);
    if (got <= 0) return false;
    out += got;
    count -= static_cast<size_t>(got);
  }
  return true;
}

// One whole message: its type and the payloads of its packets joined.
bool ReadMessage(int socket, uint8_t& type, std::string& payload) {
  payload.clear();
  for (;;) {
    uint8_t header[8];
    if (!ReadAll(socket, reinterpret_cast<char*>(header), 8)) return false;
    // The packet length is high byte first, unlike the payload's numbers, and includes the header.
    // Values under 8 are refused, since the subtraction below would wrap round.
    const size_t length = (static_cast<size_t>(header[2]) << 8) | header[3];
    if (length < 8) return false;
    std::string part(length - 8, '\0');
    if (!ReadAll(socket, part.data(), part.size())) return false;
    type = header[0];
    payload += part;
    if (header[1] & 0x01) return true;
  }
}

// `complete` false leaves the end-of-message bit off: more was to follow when the line went.
bool SendMessage(int socket, const std::string& payload, bool complete = true) {
  size_t offset = 0;
  uint8_t packetId = 1;
  // The body runs at least once, so an empty payload still sends a packet. A payload of 5000 bytes
  // goes out as 4088 and 912.
  do {
    const size_t n = std::min(kPacketSize - 8, payload.size() - offset);
    const size_t length = n + 8;
    const bool last = complete && offset + n == payload.size();
    std::string packet = {static_cast<char>(kPacketReply), static_cast<char>(last ? 1 : 0),
                          static_cast<char>(length >> 8), static_cast<char>(length & 0xFF), 0, 0x33,
                          static_cast<char>(packetId++), 0};
    packet.append(payload, offset, n);
    // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would otherwise end
    // the test process.
    if (send(socket, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size())) return false;
    offset += n;
  } while (offset < payload.size());
  return true;
}

// Reads past the end give 0, so a login message that is too short yields empty fields.
uint16_t Le16(const std::string& b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8)) : 0;
}

uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | (static_cast<uint32_t>(Le16(b, at + 2)) << 16); }

std::string Ucs2ToUtf8(const std::string& b, size_t at, size_t units, bool password) {
  std::u16string text;
  for (size_t i = 0; i < units && at + 2 * i + 1 < b.size(); ++i) {
    uint8_t lo = static_cast<uint8_t>(b[at + 2 * i]), hi = static_cast<uint8_t>(b[at + 2 * i + 1]);
    if (password) {  // each byte: nibbles swapped, then XOR 0xA5
      // Undoes the encoding in reverse order, XOR first and then the swap: 0xB3 becomes 0x16 and
      // then 0x61, the letter a.
      lo ^= 0xA5;
      hi ^= 0xA5;
      lo = static_cast<uint8_t>((lo << 4) | (lo >> 4));
      hi = static_cast<uint8_t>((hi << 4) | (hi >> 4));
    }
    text.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return LT::ToUtf8String(LT::FromUtf16(text.data(), text.size()));
}

// A LOGIN7 string field: its offset and length (in characters) at `at`.
std::string LoginField(const std::string& login, size_t at, bool password = false) {
  return Ucs2ToUtf8(login, Le16(login, at), Le16(login, at + 2), password);
}

uint8_t PreloginEncryption(const std::string& prelogin) {
  // Walks the option table in entries of five bytes: type, offset and length, the last two high
  // byte first. 0xFF ends the table and is also the answer when the client sent no encryption
  // option.
  for (size_t at = 0; at + 5 <= prelogin.size() && static_cast<uint8_t>(prelogin[at]) != 0xFF; at += 5) {
    if (prelogin[at] != 0x01) continue;
    const size_t offset = (static_cast<uint8_t>(prelogin[at + 1]) << 8) | static_cast<uint8_t>(prelogin[at + 2]);
    if (offset < prelogin.size()) return static_cast<uint8_t>(prelogin[offset]);
  }
  return 0xFF;
}

std::string PreloginReply() {
  // VERSION, ENCRYPTION, INSTOPT, THREADID (empty), MARS, then their data after the 26-byte table.
  const uint8_t table[] = {0x00, 0, 26, 0, 6, 0x01, 0, 32, 0, 1, 0x02, 0, 33, 0, 1,
                           0x03, 0, 34, 0, 0, 0x04, 0, 34, 0, 1, 0xFF};
  // The table's offsets count from its own start, so these bytes must keep their places: version
  // at 26 to 31, encryption at 32, instance at 33, MARS at 34.
  const uint8_t data[] = {16, 0, 0x07, 0xD0, 0, 0, kEncryptNotSupported, 0, 0};
  Wire w;
  w.bytes(table, sizeof table).bytes(data, sizeof data);
  return w.str();
}

std::string LoginReply(const TdsLogin& login, bool accepted) {
  Wire w;
  if (!accepted) {
    Error(w, 18456, 14, "Login failed for user '" + login.user + "'.", 1);
    Done(w, kDoneError, 0, 0);
    return w.str();
  }
  // Tells the client the database, collation and packet size now in force.
  EnvChange(w, 1, login.database.empty() ? "master" : login.database, "master");
  Wire collation;
  collation.u8(7).u8(5).bytes(kCollation, 5).u8(0);
  w.sized(0xE3, collation);
  EnvChange(w, 4, std::to_string(kPacketSize), std::to_string(kPacketSize));
  Wire ack;
  // The protocol version goes high byte first here, so it is written byte by byte and not with
  // u32.
  ack.u8(1).u8(0x74).u8(0x00).u8(0x00).u8(0x04).bVarChar("zrtds").u8(16).u8(0).u8(0).u8(0);
  w.sized(0xAD, ack);
  Done(w, 0, 0, 0);
  return w.str();
}

// The SQL text of a batch: UCS-2 after the ALL_HEADERS block that TDS 7.2 and later send.
std::string BatchText(const std::string& payload) {
  // The block begins with its own total length. Without one, the text itself is read as a number:
  // "SE" gives 0x00450053, far more than a normal payload, and so the text starts at 0.
  const uint32_t headers = Le32(payload, 0);
  const size_t start = headers <= payload.size() ? headers : 0;
  return Ucs2ToUtf8(payload, start, (payload.size() - start) / 2, false);
}

// Recognises session settings, which Respond accepts without a prepared answer. The blank belongs
// to the match, so a longer word that merely starts with SET does not count.
bool IsPlainStatement(const std::string& query) {
  std::string head;
  for (char c : query.substr(0, 4)) head.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return head == "SET " || head == "USE ";
}

}  // namespace

TdsAnswer TdsRows(std::vector<TdsColumn> columns, std::vector<std::vector<TdsCell>> rows) {
  TdsAnswer answer;
  answer.results.push_back({std::move(columns), std::move(rows)});
  return answer;
}

// The number must not be zero, which ResultStream takes as no error.
TdsAnswer TdsFailure(int number, std::string text) {
  TdsAnswer answer;
  answer.errorNumber = number;
  answer.errorText = std::move(text);
  return answer;
}

FakeTdsServer::FakeTdsServer(std::string user, std::string password)
    : mUser(std::move(user)), mPassword(std::move(password)) {
  // The socket listens and the port is set before the thread starts, so a client can connect as
  // soon as the constructor returns. On failure there is no thread yet to join.
  mListener = ListenOnLoopback(16, mPort);
  if (mListener < 0) throw std::runtime_error("the TDS test server could not listen on 127.0.0.1");
  mAcceptor = std::thread([this] { AcceptLoop(); });
}

// Shutting the sockets down wakes threads blocked in recv and accept. The acceptor is joined
// before mServers is walked, since it is the one that adds to it, and the joins run without the
// lock because Serve takes it on its way out.
FakeTdsServer::~FakeTdsServer() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
    for (int socket : mConnections) shutdown(socket, SHUT_RDWR);
  }
  shutdown(mListener, SHUT_RDWR);
  mAcceptor.join();
  close(mListener);
  for (std::thread& server : mServers) server.join();
}

// A later answer for the same query replaces the earlier one. Respond cuts trailing blanks before
// the lookup, so a key ending in one is not found.
void FakeTdsServer::Answer(const std::string& query, TdsAnswer answer) {
  std::lock_guard<std::mutex> lock(mMutex);
  mAnswers[query] = std::move(answer);
}

void FakeTdsServer::AnswerOthers(Answerer answerer) {
  std::lock_guard<std::mutex> lock(mMutex);
  mOthers = std::move(answerer);
}

std::vector<std::string> FakeTdsServer::Queries() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mQueries;
}

TdsLogin FakeTdsServer::LastLogin() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLastLogin;
}

void FakeTdsServer::AcceptLoop() {
  for (;;) {
    const int socket = accept(mListener, nullptr, nullptr);
    if (socket < 0) return;
    std::lock_guard<std::mutex> lock(mMutex);
    // A connection accepted during shutdown would miss the destructor's round over mConnections,
    // so it is closed here and no thread is started for it.
    if (mStopping) {
      close(socket);
      return;
    }
    mConnections.push_back(socket);
    mServers.emplace_back([this, socket] { Serve(socket); });
  }
}

void FakeTdsServer::Serve(int socket) {
  TdsLogin login;
  uint8_t type = 0;
  std::string payload;
  bool ok = true;
  while (ok && ReadMessage(socket, type, payload)) {
    switch (type) {
      case kPacketPrelogin: {
        login.encryption = PreloginEncryption(payload);
        {
          std::lock_guard<std::mutex> lock(mMutex);
          // Published after the prelogin already, so a test can see the encryption request even
          // when the client goes no further.
          mLastLogin = login;
        }
        ok = SendMessage(socket, PreloginReply());
        break;
      }
      case kPacketLogin: {
        login.tdsVersion = Le32(payload, 4);
        login.user = LoginField(payload, 40);
        login.password = LoginField(payload, 44, true);
        login.application = LoginField(payload, 48);
        login.server = LoginField(payload, 52);
        login.database = LoginField(payload, 68);
        const bool accepted = login.user == mUser && login.password == mPassword;
        {
          std::lock_guard<std::mutex> lock(mMutex);
          mLastLogin = login;
        }
        // A refused client still gets the error reply before the connection closes.
        ok = SendMessage(socket, LoginReply(login, accepted)) && accepted;
        break;
      }
      case kPacketBatch: {
        bool cut = false;
        const std::string reply = Respond(BatchText(payload), cut);
        // A cut answer goes out without the end-of-message bit and then ends the loop, so the
        // client sees the line drop in the middle of a result.
        ok = SendMessage(socket, reply, !cut) && !cut;
        break;
      }
      case kPacketAttention: {
        Wire w;
        Done(w, kDoneAttention, 0, 0);
        ok = SendMessage(socket, w.str());
        break;
      }
      default: ok = false;  // nothing else is spoken here
    }
  }
  // Closing and removing happen under one lock, so the destructor cannot shut down a descriptor
  // number that has since been reused.
  std::lock_guard<std::mutex> lock(mMutex);
  close(socket);
  std::erase(mConnections, socket);
}

std::string FakeTdsServer::Respond(const std::string& received, bool& cut) {
  const size_t end = received.find_last_not_of(" \t\r\n");
  const std::string query = received.substr(0, end == std::string::npos ? 0 : end + 1);
  TdsAnswer answer;
  Answerer others;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mQueries.push_back(query);
    const auto found = mAnswers.find(query);
    if (found != mAnswers.end()) return ResultStream(found->second, &cut);
    // Copied so that the call below runs without the lock: the answerer may then use Answer or
    // Queries itself, and a slow one does not hold up other connections.
    others = mOthers;
  }
  if (others) {
    answer = others(query);
  } else if (!IsPlainStatement(query)) {
    // An unexpected query fails with its own text in the message, which shows the test what was
    // asked; SET and USE get an empty success.
    answer = TdsFailure(208, "Invalid object name in '" + query + "'.");
  }
  return ResultStream(answer, &cut);
}

}  // namespace zrtest

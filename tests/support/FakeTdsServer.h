#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zrtest {

// The column types the server can answer with, each in its TDS wire form.
enum class TdsType {
  kBit,       // BITN
  kTinyInt,   // INTN 1
  kSmallInt,  // INTN 2
  kInt,       // INTN 4
  kBigInt,    // INTN 8
  kReal,      // FLTN 4
  kFloat,     // FLTN 8
  kDecimal,   // DECIMALN (precision, scale)
  kMoney,     // MONEYN 8
  kDateTime,  // DATETIMN 8
  kDate,            // DATEN
  kTime,            // TIMEN (scale)
  kDateTime2,       // DATETIME2N (scale)
  kDateTimeOffset,  // DATETIMEOFFSETN (scale)
  kGuid,      // GUIDTYPE
  kNVarChar,  // NVARCHAR (UCS-2)
  kVarChar,   // BIGVARCHAR (Latin-1 collation; tests give ASCII)
  kBinary,    // BIGBINARY (size)
  kVarBinary, // BIGVARBINARY
  kText,      // TEXT
  kImage,     // IMAGE
};

struct TdsColumn {
  std::string name;
  TdsType type;
  int size = 0;       // kBinary: its length
  int precision = 0;  // kDecimal
  int scale = 0;      // kDecimal; kTime, kDateTime2, kDateTimeOffset: digits of the seconds' fraction
};

// A cell as text: numbers in decimal ("12.34", money with up to four decimals), date-times
// "YYYY-MM-DD hh:mm:ss.mmm" (dates "YYYY-MM-DD", times "hh:mm:ss.fffffff", offsets ending
// in " +hh:mm"), GUIDs in their usual form, texts in UTF-8, byte strings raw.
// No value is NULL.
using TdsCell = std::optional<std::string>;

struct TdsResultSet {
  std::vector<TdsColumn> columns;
  std::vector<std::vector<TdsCell>> rows;
};

// What the server answers to one batch text: its result sets in order (a set without columns
// is a statement's DONE with no result), or an error message with its number and severity.
struct TdsAnswer {
  std::vector<TdsResultSet> results;
  int errorNumber = 0;  // 0: no error
  int errorClass = 16;
  std::string errorText;
  int errorLine = 1;
  // From 0: the connection is cut after that many rows of the first result set, as a server
  // that dies (or a network that fails) in the middle of a result.
  int hangUpAfterRows = -1;
};

// One result set, or the error with its text (severity 16).
TdsAnswer TdsRows(std::vector<TdsColumn> columns, std::vector<std::vector<TdsCell>> rows);
TdsAnswer TdsFailure(int number, std::string text);

// What a client sent at login.
struct TdsLogin {
  uint32_t tdsVersion = 0;
  uint8_t encryption = 0xFF;  // the PRELOGIN ENCRYPTION byte the client sent
  std::string user, password, application, database, server;
};

// A SQL Server as far as a TDS 7.4 client sees one, for tests: it listens on 127.0.0.1 at a
// free port and serves each connection on a thread of its own. PRELOGIN answers that it
// offers no encryption; LOGIN7 with the expected user and password gets ENVCHANGE (database,
// collation, packet size), LOGINACK and DONE, any other login error 18456. A SQL batch
// (UCS-2 after its ALL_HEADERS) gets the answer scripted for its exact text (blanks and line
// breaks at its end aside, as tsql sends them); SET and USE
// statements without a script get a plain DONE, any other text error 208. Responses are cut
// into packets of the negotiated 4096 bytes.
class FakeTdsServer {
 public:
  FakeTdsServer(std::string user, std::string password);
  ~FakeTdsServer();
  FakeTdsServer(const FakeTdsServer&) = delete;
  FakeTdsServer& operator=(const FakeTdsServer&) = delete;

  int port() const { return mPort; }
  void Answer(const std::string& query, TdsAnswer answer);
  // Answers the batches nothing is scripted for (SET and USE included), on the serving thread.
  using Answerer = std::function<TdsAnswer(const std::string& query)>;
  void AnswerOthers(Answerer answerer);
  // The batches received, in order, and the last login.
  std::vector<std::string> Queries() const;
  TdsLogin LastLogin() const;

 private:
  void AcceptLoop();
  void Serve(int socket);
  std::string Respond(const std::string& received, bool& cut);

  std::string mUser, mPassword;
  int mListener = -1;
  int mPort = -1;
  std::thread mAcceptor;
  mutable std::mutex mMutex;
  std::map<std::string, TdsAnswer> mAnswers;
  Answerer mOthers;
  std::vector<std::string> mQueries;
  TdsLogin mLastLogin;
  std::vector<int> mConnections;
  std::vector<std::thread> mServers;
  bool mStopping = false;
};

}  // namespace zrtest

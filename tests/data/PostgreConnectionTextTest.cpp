/*
 * Checks how connection settings become a libpq connection string, without a server. One function
 * keeps and renames the settings libpq understands, another quotes settings into keyword='value'
 * pairs, and a third maps PostgreSQL type OIDs to the program's type codes. libpq's own parser is
 * used to confirm the quoting.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstring>

#include "data/PostgreConnector.h"
#include "LT/text/Utf8.h"
#include "platform/shared/Exceptions.h"

namespace {

using fbl::zsql::ConnectionParams;
using fbl::zsql::PostgreConnectionText;
using fbl::zsql::PostgreKeywords;

// libpq reads a quoted value up to the next unescaped quote, a backslash taking the next
// character as it is; nothing else is an escape there.
TEST(PostgreConnectionText, QuotesValuesTheWayLibpqReadsThem) {
  struct Case {
    ConnectionParams params;
    const char* text;
  };
  // Pairs come out in keyword order, not in the order given, and each ends with a blank. Only the
  // quote and the backslash are escaped.
  const Case cases[] = {
      {{{L"user", L"u"}, {L"dbname", L"x"}, {L"host", L"h"}}, "dbname='x' host='h' user='u' "},
      {{{L"password", L"it's a \\ pass"}}, "password='it\\'s a \\\\ pass' "},
      {{{L"password", L"\"quoted\""}}, "password='\"quoted\"' "},
      {{{L"password", L"line\nbreak\r"}}, "password='line\nbreak\r' "},
      {{{L"password", L""}}, "password='' "},
      {{{L"application_name", L"Grüße"}}, "application_name='Gr\xc3\xbc\xc3\x9f" "e' "},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PostgreConnectionText(c.params), c.text);
}

// libpq's own parser reads every value back unchanged.
TEST(PostgreConnectionText, LibpqReadsBackEveryValue) {
  const ConnectionParams params = {
      {L"password", L"a'b\\c\\'d\\"}, {L"user", L"line\nbreak\r\ttab"}, {L"dbname", L"' OR ''='"},
      {L"host", L"  blanks  "},          {L"application_name", L"\"Grüße\" 日本"}, {L"options", L""},
  };
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(PostgreConnectionText(params).c_str(), &error);
  ASSERT_TRUE(options) << (error ? error : "");
  ConnectionParams read;
  // The array ends at an entry with a null keyword. It lists the options libpq knows, and those
  // absent from the string have a null value, so they are skipped. The empty "options" value is
  // not null and must survive.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (o->val) read[LT::FromUtf8(o->keyword, std::strlen(o->keyword))] = LT::FromUtf8(o->val, std::strlen(o->val));
  }
  PQconninfoFree(options);
  EXPECT_EQ(read, params);
}

TEST(PostgreConnectionText, AValueWithANulCharacterIsRefused) {
  try {
    // The length of 3 is needed to carry the NUL into the string. libpq takes a C string, which
    // would end there.
    PostgreConnectionText({{L"password", std::wstring(L"a\0b", 3)}});
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611604u);
    EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
  }
}

TEST(PostgreConnectionText, OnlyKeywordsLibpqKnowsReachIt) {
  const ConnectionParams params = {
      {L"dbname", L"db"},          {L"host", L"h"},         {L"sslmode", L"require"},
      {L"ssh", L"true"},           {L"ssh_host", L"jump"},  {L"ssh_password", L"secret"},
      {L"ssl", L"true"},           {L"host=evil port", L"1"}, {L"dbname options", L"-c x=y"},
      {L"", L"empty key"},         {L"HOST", L"upper"},     {L"timeout", L"7"},
  };
  // Keywords match by exact case, so HOST is dropped, as are keys holding blanks or '='. "timeout"
  // is passed on as connect_timeout, and the given sslmode wins over ssl=true.
  EXPECT_EQ(PostgreKeywords(params), (ConnectionParams{{L"connect_timeout", L"7"}, {L"dbname", L"db"},
                                                       {L"host", L"h"}, {L"sslmode", L"require"}}));
  // ssl=true asks for TLS with the certificate checked, unless libpq's sslmode says otherwise.
  EXPECT_EQ(PostgreKeywords({{L"host", L"h"}, {L"ssl", L"true"}, {L"timeout", L"5"}}),
            (ConnectionParams{{L"connect_timeout", L"5"}, {L"host", L"h"}, {L"sslmode", L"verify-full"}}));
  // ssl=false adds no sslmode, which leaves libpq's default in force.
  EXPECT_EQ(PostgreKeywords({{L"host", L"h"}, {L"ssl", L"false"}, {L"timeout", L"5"}}),
            (ConnectionParams{{L"connect_timeout", L"5"}, {L"host", L"h"}}));
  // A URL's "socket" names the server's socket folder, which libpq takes as its host.
  EXPECT_EQ(PostgreKeywords({{L"host", L"h"}, {L"socket", L"/run/pg"}, {L"connect_timeout", L"3"}, {L"timeout", L"9"}}),
            (ConnectionParams{{L"connect_timeout", L"9"}, {L"host", L"/run/pg"}}));
}

TEST(PostgreConnectionText, TypeCodes) {
  // OIDs 0 and 2950 get 19, the same code as text (25).
  const std::pair<uint32_t, uint32_t> cases[] = {
      {16, 2},   {17, 23},  {20, 10},  {21, 8},   {23, 8},   {700, 13}, {701, 13}, {1082, 16},
      {1083, 17}, {1114, 18}, {1184, 18}, {1266, 17}, {1700, 15}, {25, 19},  {0, 19},   {2950, 19},
  };
  for (const auto& [oid, code] : cases) EXPECT_EQ(fbl::zsql::CodeOfPostgreType(oid), code) << oid;
}

}  // namespace

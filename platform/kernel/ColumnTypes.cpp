/*
 * Maps value-type codes to the column types written in SQLite and back, through one table read in
 * both directions. A known name gives back the code it was written for; other names go through
 * SQLite's affinity rules, and a value without a declared type is judged by its storage class.
 */
#include "platform/kernel/ColumnTypes.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include <sqlite3.h>

#include "platform/shared/Value.h"

namespace fbl::kernel {
namespace {

// One row of the table. The lookup compares whole names with capitalised text, so a name must be
// in capitals, unique and free of parentheses.
struct DeclaredType {
  uint32_t code;
  const char* name;
};

// The names keep SQLite's affinity right for what the field holds: text codes get TEXT
// affinity (a NUMERIC one would turn "007" into 7), whole numbers INTEGER, bytes BLOB.
constexpr DeclaredType kDeclaredTypes[] = {
    {kTypeBoolean, "BOOLEAN"},    {kTypeByte, "TINYINT"},       {kTypeShort, "SMALLINT"},
    {kTypeLong, "INT"},           {kTypeLLong, "BIGINT"},       {kTypeFloat, "FLOAT"},
    {kTypeDouble, "DOUBLE"},      {kTypeNumeric, "DECIMAL"},    {kTypeDate, "DATE"},
    {kTypeTime, "TIME"},          {kTypeDateTime, "DATETIME"},  {kTypeString, "CHAR"},
    {kTypeVarChar, "VARCHAR"},    {kTypeFixedBinary, "BINARY BLOB"}, {kTypeVarBinary, "VARBINARY BLOB"},
    {kTypeBLOB, "BLOB"},          {kTypeText, "TEXT"},          {kTypeImage, "IMAGE BLOB"},
};

std::string Normalised(const char* declared) {
  std::string text(declared);
  // VARCHAR (20) is cut to VARCHAR and a space, which the next step trims; without a parenthesis
  // find gives npos and the text stays whole.
  text = text.substr(0, text.find('('));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

const char* DeclaredTypeOf(uint32_t code) {
  for (const DeclaredType& t : kDeclaredTypes) {
    if (t.code == code) return t.name;
  }
  return "TEXT";  // a code without storage of its own keeps its values as text
}

uint32_t CodeOfDeclaredType(const char* declared) {
  if (!declared || !*declared) return kTypeEmpty;
  const std::string name = Normalised(declared);
  // The exact match must come first: INT would also pass the test for the part INT and come back
  // as kTypeLLong instead of kTypeLong.
  const auto* exact = std::find_if(std::begin(kDeclaredTypes), std::end(kDeclaredTypes),
                                   [&](const DeclaredType& t) { return name == t.name; });
  if (exact != std::end(kDeclaredTypes)) return exact->code;
  // The order is SQLite's own and the first hit wins: FLOATING POINT holds INT within POINT, so it
  // counts as whole numbers.
  if (Contains(name, "INT")) return kTypeLLong;  // SQLite integers have 64 bits
  if (Contains(name, "CHAR") || Contains(name, "CLOB") || Contains(name, "TEXT")) return kTypeText;
  if (Contains(name, "BLOB")) return kTypeBLOB;
  if (Contains(name, "REAL") || Contains(name, "FLOA") || Contains(name, "DOUB")) return kTypeDouble;
  return kTypeNumeric;
}

uint32_t CodeOfStorageClass(int storageClass) {
  switch (storageClass) {
    case SQLITE_INTEGER: return kTypeLLong;
    case SQLITE_FLOAT: return kTypeDouble;
    case SQLITE_TEXT: return kTypeText;
    case SQLITE_BLOB: return kTypeBLOB;
    default: return kTypeString;
  }
}

bool IsByteCode(uint32_t code) {
  return code == kTypeFixedBinary || code == kTypeVarBinary || code == kTypeBLOB || code == kTypeImage;
}

}  // namespace fbl::kernel

// Random grouped reports and their check against SQLite. The data is made group by group,
// so the order of `seq` is the order of the groups, and every group key is used by one run of
// rows: SQLite's GROUP BY ... ORDER BY MIN(seq) then lists the groups as the report meets them.
#include "engine/RandomReport.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

#include "LT/text/Utf8.h"
#include "support/DefinitionBuilder.h"

namespace zrtest {

namespace {

// These three lists share one order, and CheckSummaries relies on it: kind i is the control named
// with kKinds[i], the type kKindCodes[i] and the SQL column i + 1, since column 0 holds the
// group's key. It also knows Avg as kind 2. Reorder them only together.
constexpr const char* kKinds[] = {"Sum", "Count", "Avg", "Min", "Max"};
constexpr int kKindCodes[] = {4, 1, 0, 3, 2};  // the summary control's type for each
constexpr const char* kAggregates = "SUM(amount), COUNT(amount), AVG(amount), MIN(amount), MAX(amount)";

// The one source of chance for a shape or a report. Each draw moves the engine on, so the sequence
// of calls is part of what a seed means: adding, removing or swapping a draw changes what comes
// after it. The standard leaves the distribution's algorithm open, so another standard library may
// give other values for the same seed.
class Dice {
 public:
  explicit Dice(uint32_t seed) : mEngine(seed) {}
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mEngine); }
  // With 0 this is never true and with 100 always, but a number is drawn either way.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Between(0, static_cast<int>(N) - 1)];
  }

 private:
  std::mt19937 mEngine;
};

std::wstring W(const std::string& text) { return LT::FromUtf8(text); }
std::wstring Num(int64_t value) { return std::to_wstring(value); }

// A length at the edge of what the number types hold, as the definition's text.
std::wstring HostileNumber(Dice& dice) {
  // Kept as text, so that values no int can carry, such as 1e300 or nan, reach the definition as
  // they are.
  static const wchar_t* const kValues[] = {L"2147483647", L"-2147483648", L"4294967296", L"-2147483647",
                                           L"1e300",      L"-1e300",      L"nan",        L"inf",
                                           L"-inf",       L"99999999999", L"0",          L"-1"};
  return dice.Pick(kValues);
}

// Builds the definition band by band from the top, each control placed below its band's strip.
class Layout {
 public:
  Layout(const RandomShape& shape, Dice& dice) : mShape(shape), mDice(dice) {}

  void Band(const std::wstring& type, const std::wstring& name, int content, const Entries& properties = {}) {
    // Remembers the top of this band for the controls that follow, which must therefore be added
    // before the next Band call. The report band takes 0 to 16, so a page header starts at 16, and
    // its text at y 2 lands at 16 + 16 + 2 = 34; with 28 of content the next band starts at 60.
    mStrip = mY;
    Entries all = properties;
    all.push_back({L"name", name});
    all.push_back({L"position", L"0;" + Num(mY)});
    all.push_back({L"size", L"840;16"});
    Add(type, name, all);
    mY += 16 + content;
  }
  void Control(const std::wstring& type, const std::wstring& name, int x, int y, int width, Entries properties) {
    properties.push_back({L"name", name});
    properties.push_back({L"position", Num(x) + L";" + Num(mStrip + 16 + y)});
    properties.push_back({L"size", Num(width) + L";20"});
    // Position and size must be the last two entries, because the hostile values replace them by
    // place: the last is the size, the one before it the position. The two rolls are separate, so
    // a control may get either, both or neither. Plain shapes make no draw here.
    if (mShape.hostile && mDice.Chance(8)) {
      properties.back().second = HostileNumber(mDice) + L";" + HostileNumber(mDice);
    }
    if (mShape.hostile && mDice.Chance(8)) {
      properties[properties.size() - 2].second = HostileNumber(mDice) + L";" + HostileNumber(mDice);
    }
    Add(type, name, properties);
  }
  void Text(const std::wstring& name, const std::wstring& label, int x, int y, int width, Entries more = {}) {
    more.push_back({L"label", label});
    Control(L"expression", name, x, y, width, more);
  }
  // The five controls are 52 wide at steps of 54, at x 8, 62, 116, 170 and 224, so they stand side
  // by side with a gap of 2. CheckSummaries finds them by the same prefix and kind.
  void Summaries(const std::wstring& prefix) {
    for (int i = 0; i < 5; ++i) {
      Control(L"summary", prefix + W(kKinds[i]), 8 + 54 * i, 2, 52,
              {{L"value", L"amount"}, {L"type", Num(kKindCodes[i])}});
    }
  }
  int Bottom() const { return mY; }
  DefinitionBuilder& Builder() { return mBuilder; }

 private:
  void Add(const std::wstring& type, const std::wstring& name, const Entries& properties) {
    wchar_t node[16];
    // The running number keeps node names unique. The first control added becomes C001_Lines, a
    // path that MakeDefinition spells out, so the report band has to come first.
    std::swprintf(node, 16, L"C%03d_", ++mCount);
    mBuilder.Control(node + name, type, properties);
  }

  // Shape and dice are held by reference and must outlive the layout.
  const RandomShape& mShape;
  Dice& mDice;
  DefinitionBuilder mBuilder;
  // The top of the next band, and after the last one the height of the whole definition.
  int mY = 0;
  int mStrip = 0;
  int mCount = 0;
};

// Adds the bands in printing order from top to bottom, then sets the report's own properties.
// These come last because the report's size needs the final height. The dice must already have
// been used for the rows, as the constructor does, or a seed would give another report.
std::wstring MakeDefinition(const RandomShape& shape, Dice& dice) {
  Layout layout(shape, dice);
  layout.Band(L"report", L"Lines", 0);
  if (shape.pageHeader) {
    layout.Band(L"pageheader", L"PH", 28);
    layout.Text(L"Head", L"Order lines", 8, 2, 200);
  }
  for (int level = 0; level < shape.levels; ++level) {
    Entries header = {{L"^index", Num(level)}, {L"keep_body_together", shape.keepBodyTogether ? L"1" : L"0"}};
    // The outer and the inner group have separate switches, and the property is written only when
    // its switch is on.
    if (level == 0 ? shape.keepTogether : shape.keepTogetherInner) header.push_back({L"keep_together", L"1"});
    // The key text ends at 2 + 20 = 22, so even the lowest header has room for it.
    layout.Band(L"groupheader", L"GH" + Num(level), dice.Between(22, 60), header);
    layout.Text(L"H" + Num(level) + L"Key", level == 0 ? L"$F(g1)" : L"$F(g2)", 8, 2, 120);
  }
  Entries body;
  if (shape.canSplit) body.push_back({L"can_split", L"1"});
  // The same condition that Rows adds to its SQL; the two have to change together.
  if (shape.printIf) body.push_back({L"print_if", L"shown = 1"});
  layout.Band(L"reportbody", L"Body", shape.bodyHeight, body);
  // The R marks record numbers for CheckText, which finds them in plain text by an R followed by a
  // digit. Group keys start with K or k and the note words are lower case, so neither is mistaken
  // for one.
  layout.Text(L"Seq", L"R$F(seq)", 8, 2, 60);
  if (shape.longTexts) layout.Text(L"Note", L"$F(note)", 72, 2, 180, {{L"can_grow", L"1"}});
  // Counts down from the last level to 0, so with two levels the inner footer comes before the
  // outer one, mirroring the headers.
  for (int level = shape.levels; level-- > 0;) {
    layout.Band(L"groupfooter", L"GF" + Num(level), 44, {{L"^index", Num(level)}});
    layout.Summaries(L"F" + Num(level));
    // Stands at y 22, just where the row of summaries above it ends (2 + 20). It shares x 8 with
    // the Sum control, so a smaller y would make the two overlap.
    layout.Text(L"F" + Num(level) + L"Key", level == 0 ? L"$F(g1)" : L"$F(g2)", 8, 22, 120);
  }
  layout.Band(L"reportfooter", L"RF", 24);
  layout.Summaries(L"R");
  if (shape.pageFooter) {
    layout.Band(L"pagefooter", L"PF", 24);
    layout.Text(L"PageNo", L"Page $(page) of $(pagetotal)", 8, 2, 200);
  }

  const std::wstring band = L"/Controls/C001_Lines/Properties/";
  DefinitionBuilder& tree = layout.Builder();
  tree.Value(L"/api", L"4").Value(L"/PMX", L"4").Value(L"/PMY", L"4");
  tree.Value(band + L"size", L"840;" + Num(layout.Bottom()));
  tree.Value(band + L"paper", L"A4");
  // The fields follow the levels: field0 is the outer group, field1 the inner one.
  std::wstring groups = L"<properties><field0 value=\"g1\"/>";
  if (shape.levels == 2) groups += L"<field1 value=\"g2\"/>";
  tree.Value(band + L"^groups", groups + L"</properties>");
  for (const wchar_t* margin : {L"margin_left", L"margin_top", L"margin_right", L"margin_bottom"}) {
    tree.Value(band + margin, shape.hostile && dice.Chance(10) ? HostileNumber(dice) : Num(dice.Between(0, 40)));
  }
  // At 1188 no height is written and the paper set above decides alone.
  if (shape.pageHeight != 1188) tree.Value(band + L"^paper_height", Num(shape.pageHeight));
  if (shape.hostile && dice.Chance(15)) tree.Value(band + L"^paper_height", HostileNumber(dice));
  if (shape.hostile && dice.Chance(15)) tree.Value(band + L"^paper_width", HostileNumber(dice));
  if (shape.hostile) tree.Value(band + L"max_pages", L"60");
  if (shape.columns > 1) {
    tree.Value(band + L"columns", Num(shape.columns));
    tree.Value(band + L"column_layout", Num(shape.columnLayout));
    tree.Value(band + L"column_spacing", shape.hostile && dice.Chance(20) ? HostileNumber(dice) : L"10");
  }
  if (shape.maxRecords > 0) tree.Value(band + L"max_records", Num(shape.maxRecords));
  return tree.Xml();
}

// Does not double apostrophes, so the text must hold none. The generated keys and words meet this.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

std::string Words(Dice& dice, int count) {
  static const char* const kWords[] = {"amber", "basalt", "cedar", "dune", "ember", "fjord", "gravel", "heath"};
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(i ? " " : "") + dice.Pick(kWords);
  return text;
}

// The rows, group by group; the first amount of a group that is shown is never NULL, so every
// group that prints has values to aggregate.
std::string MakeRows(const RandomShape& shape, Dice& dice, const std::string& table, uint32_t& rowCount) {
  std::ostringstream sql;
  sql << "PRAGMA synchronous=OFF; BEGIN; CREATE TABLE " << table << "(seq INTEGER, g1 TEXT, g2 TEXT, amount INTEGER, note TEXT, shown INTEGER);";
  const bool large = dice.Chance(10);
  const int outer = shape.groupRows.empty() ? dice.Between(1, 9) : static_cast<int>(shape.groupRows.size());
  int seq = 0;
  for (int g1 = 0; g1 < outer; ++g1) {
    const int inner = shape.levels == 2 ? dice.Between(1, 3) : 1;
    for (int g2 = 0; g2 < inner; ++g2) {
      // When groupRows is filled, its size sets the number of outer groups and its entry the rows
      // of each; with two levels each inner group gets that many.
      const int rows = shape.groupRows.empty() ? dice.Between(1, shape.levels == 2 ? 16 : 32) : shape.groupRows[g1];
      // Some groups get 0 percent, so none of their rows is shown. Such a group must be absent
      // from the report, as the WHERE in Rows removes it from the expected groups.
      const int shownPercent = shape.printIf ? (dice.Chance(15) ? 0 : dice.Between(20, 90)) : 100;
      bool valued = false;  // a shown row of the group has an amount
      for (int r = 0; r < rows; ++r) {
        // Large amounts reach at most 2147483000 + 647 = 2147483647, the top of a signed 32-bit
        // int. Each fits alone, but two already add up to 4294966000 or more, so sums need a wider
        // type.
        const int64_t amount = large ? 2147483000LL + dice.Between(0, 647) : dice.Between(-500, 5000);
        const bool shown = !shape.printIf || dice.Chance(shownPercent);
        // NULL is possible only once a shown row has given the group an amount. If row 1 is hidden
        // and row 2 shown, both have amounts, and only from row 3 on can one be NULL.
        const bool null = valued && dice.Chance(5);
        valued = valued || (shown && !null);
        // Some notes run over several pages.
        const int many = dice.Chance(20) ? dice.Between(300, 1500) : dice.Between(20, 160);
        // A count of 0 gives an empty note. The long count above is drawn even when it goes
        // unused.
        const int words = shape.longTexts ? (dice.Chance(15) ? many : dice.Between(0, 6)) : 0;
        char key[16];
        std::snprintf(key, sizeof key, "K%02d", g1);
        // The number starts at 1 and runs on through all groups without gaps, so seq <= n in Rows
        // means exactly the first n records.
        sql << "INSERT INTO " << table << " VALUES(" << ++seq << "," << Quote(key) << ","
            << Quote("k" + std::to_string(g2)) << "," << (null ? std::string("NULL") : std::to_string(amount)) << ","
            << Quote(Words(dice, words)) << "," << shown << ");";
      }
    }
  }
  sql << "COMMIT;";
  rowCount = static_cast<uint32_t>(seq);
  return sql.str();
}

// The shown text must be a number to its last character, so an empty text or trailing characters
// fail. Averages may differ by a small absolute part plus one that grows with the value, about
// 0.002 near 2147483300; the other kinds must be equal.
bool SameNumber(const std::wstring& shown, const std::string& expected, bool average) {
  wchar_t* end = nullptr;
  const double a = std::wcstod(shown.c_str(), &end);
  if (shown.empty() || *end != L'\0') return false;
  const double b = std::strtod(expected.c_str(), nullptr);
  return average ? std::fabs(a - b) <= 1e-6 + 1e-12 * std::fabs(b) : a == b;
}

std::string Narrow(const std::wstring& text) { return LT::ToUtf8String(text); }

template <class T>
std::string Listed(const std::vector<T>& items) {
  std::string text;
  for (const T& item : items) {
    if constexpr (std::is_same_v<T, std::wstring>) {
      text += Narrow(item) + " ";
    } else {
      text += item + " ";
    }
  }
  return text;
}

// The first place two lists part, as a message; empty when they are equal.
std::string FirstDifference(const std::string& what, const std::vector<std::wstring>& shown,
                            const std::vector<std::wstring>& expected) {
  // Runs to the end of the longer list, so a missing or surplus item is reported too: R1 against
  // R1, R2 gives #2 with (none) shown and R2 expected.
  for (size_t i = 0; i < std::max(shown.size(), expected.size()); ++i) {
    const std::string a = i < shown.size() ? Narrow(shown[i]) : "(none)";
    const std::string b = i < expected.size() ? Narrow(expected[i]) : "(none)";
    if (a != b) return what + " #" + std::to_string(i + 1) + ": shows " + a + ", expected " + b;
  }
  return {};
}

}  // namespace

// The seed and the hostile mark lead because ChooseShape rebuilds its shape from these two alone.
// The list groupRows is not printed; ChooseShape leaves it untouched.
std::string RandomShape::Describe() const {
  std::ostringstream text;
  text << "seed " << seed << (hostile ? " (hostile)" : "") << ": levels " << levels << ", columns " << columns
       << " layout " << columnLayout << ", body " << bodyHeight << ", page " << pageHeight
       << ", page header " << pageHeader << ", page footer " << pageFooter << ", keep together " << keepTogether << " inner " << keepTogetherInner
       << ", keep body " << keepBodyTogether << ", long texts " << longTexts << ", split " << canSplit
       << ", max records " << maxRecords << ", print if " << printIf;
  return text.str();
}

// The hostile mark takes no part in the draws, so a seed gives the same shape with and without it.
// New draws belong at the end, or the shapes of known seeds change.
RandomShape ChooseShape(uint32_t seed, bool hostile) {
  Dice dice(seed);
  RandomShape shape;
  shape.seed = seed;
  shape.hostile = hostile;
  shape.levels = dice.Between(1, 2);
  shape.pageHeader = dice.Chance(50);
  shape.pageFooter = dice.Chance(85);
  shape.keepTogether = dice.Chance(25);
  shape.keepBodyTogether = dice.Chance(70);
  shape.longTexts = dice.Chance(25);
  // Drawn only for long texts, so the draws after it shift by one between the two cases.
  shape.canSplit = shape.longTexts && dice.Chance(40);
  shape.columns = dice.Chance(70) ? 1 : dice.Between(2, 3);
  shape.columnLayout = dice.Between(0, 1);
  shape.bodyHeight = dice.Between(22, 120);
  shape.pageHeight = dice.Chance(30) ? dice.Between(500, 1188) : 1188;
  // 0 stands for no limit, both in the definition and in Rows.
  shape.maxRecords = dice.Chance(15) ? static_cast<uint32_t>(dice.Between(1, 60)) : 0;
  shape.keepTogetherInner = shape.levels == 2 && dice.Chance(30);
  shape.printIf = dice.Chance(30);
  return shape;
}

RandomReport::RandomReport(const RandomShape& shape, const std::filesystem::path& database, const std::string& table)
    : mShape(shape), mDatabase(database), mTable(table) {
  // Derives another seed from the shape's, so the data does not repeat the number sequence that
  // chose the shape. Rows and definition then draw from these same dice, and their order must
  // stay.
  Dice dice(shape.seed * 2654435761u + 1);
  uint32_t rows = 0;
  RunSql(database, MakeRows(shape, dice, table, rows));
  mDefinition = MakeDefinition(shape, dice);
}

RandomReport::~RandomReport() {
  try {
    // A failure to drop the table is swallowed, since an exception leaving a destructor would end
    // the whole test program.
    RunSql(mDatabase, "PRAGMA synchronous=OFF; DROP TABLE " + mTable + ";");
  } catch (const std::exception&) {
  }
}

// Selects shown as well, though no control prints it, because the body's print_if reads it.
std::wstring RandomReport::Query() const { return W("SELECT seq, g1, g2, amount, note, shown FROM " + mTable + " ORDER BY seq"); }

// Takes a query without its FROM and puts in the table and the conditions that match what the
// report prints. With a limit of 5 and print_if, SELECT seq ORDER BY seq becomes SELECT seq FROM
// the table WHERE seq <= 5 AND shown = 1 ORDER BY seq. Hidden rows thus count towards the limit.
std::vector<SqlRow> RandomReport::Rows(const std::string& sql) const {
  std::string limit = mShape.maxRecords ? " WHERE seq <= " + std::to_string(mShape.maxRecords) : "";
  if (mShape.printIf) limit += (limit.empty() ? " WHERE" : " AND") + std::string(" shown = 1");
  std::string text = sql;
  // GROUP BY is looked for first because it precedes ORDER BY when both are there.
  size_t at = text.find(" GROUP BY");
  if (at == std::string::npos) at = text.find(" ORDER BY");
  const std::string from = " FROM " + mTable + limit;
  if (at != std::string::npos) {
    text.insert(at, from);
  } else {
    text += from;
  }
  return QuerySql(mDatabase, text);
}

std::vector<std::wstring> RandomReport::ExpectedRecords() const {
  std::vector<std::wstring> records;
  for (const SqlRow& row : Rows("SELECT seq ORDER BY seq")) records.push_back(W("R" + *row[0]));
  return records;
}

std::string RandomReport::CheckSummaries(const std::vector<Placed>& layout, const std::wstring& prefix,
                                         const std::vector<SqlRow>& expected) const {
  for (int kind = 0; kind < 5; ++kind) {
    const std::wstring name = prefix + W(kKinds[kind]);
    const std::vector<std::wstring> shown = TextsOf(layout, name);
    // The counts must agree before texts and groups can be paired by index.
    if (shown.size() != expected.size()) {
      return Narrow(name) + ": " + std::to_string(shown.size()) + " shown, " + std::to_string(expected.size()) +
             " groups: " + Listed(shown);
    }
    for (size_t g = 0; g < expected.size(); ++g) {
      const std::optional<std::string>& value = expected[g][static_cast<size_t>(kind) + 1];
      // SQLite gives NULL for the other aggregates when there is no amount, and the control must
      // then be empty. COUNT gives 0 instead, so its control has to show 0.
      if (!value && shown[g].empty()) continue;  // no record with an amount printed
      if (!value || !SameNumber(shown[g], *value, kind == 2)) {
        return Narrow(name) + " of group #" + std::to_string(g + 1) + " (" + expected[g][0].value_or("") +
               "): shows " + Narrow(shown[g]) + ", SQLite says " + value.value_or("NULL");
      }
    }
  }
  return {};
}

namespace {
// The words of a text, one space between them.
std::wstring SpacedWords(const std::wstring& text) {
  // Reading word by word drops line breaks and repeated spaces, so it does not matter where the
  // report wrapped a note.
  std::wistringstream in(text);
  std::wstring words;
  for (std::wstring word; in >> word;) words += (words.empty() ? L"" : L" ") + word;
  return words;
}

}  // namespace

// A note split over columns and pages shows each of its lines once, in order: its parts, up
// to the next record's number, make the note SQLite holds. No part reaches below its page's
// body, where a line would be cut.
std::string RandomReport::CheckNotes(const std::vector<Placed>& layout, const std::vector<int>& bodyBottoms) const {
  std::vector<std::wstring> shown;
  for (const Placed& line : layout) {
    // The layout must be in reading order: each Seq opens a new record, and the Note parts up to
    // the next Seq belong to it. Parts before the first Seq have no record and are passed over.
    if (line.name == L"Seq") shown.emplace_back();
    if (line.name != L"Note" || shown.empty()) continue;
    // Pages count from 1, the list of body ends from 0. A page without an entry there skips the
    // check of its lower end.
    const size_t page = static_cast<size_t>(line.page - 1);
    if (page < bodyBottoms.size() && line.y + line.height > bodyBottoms[page]) {
      return "note of record #" + std::to_string(shown.size()) + " ends at " + std::to_string(line.y + line.height) +
             " on page " + std::to_string(line.page) + ", below the body's end at " + std::to_string(bodyBottoms[page]);
    }
    shown.back() = SpacedWords(shown.back() + L" " + line.text);
  }
  std::vector<std::wstring> expected;
  for (const SqlRow& row : Rows("SELECT note ORDER BY seq")) expected.push_back(SpacedWords(W(row[0].value_or(""))));
  return FirstDifference("note", shown, expected);
}

namespace {
// The texts stand at a few x positions; two of one x on a page whose rows meet would be
// drawn over each other.
std::string CheckOverlaps(const std::vector<Placed>& layout) {
  for (size_t i = 0; i < layout.size(); ++i) {
    const Placed& a = layout[i];
    // Stops at the first text of another page, so the texts of one page have to be neighbours in
    // the layout.
    for (size_t j = i + 1; j < layout.size() && layout[j].page == a.page; ++j) {
      const Placed& b = layout[j];
      if (a.x != b.x || a.height <= 0 || b.height <= 0) continue;
      // Strict comparisons let texts touch: one from 20 to 40 and one starting at 40 are fine, one
      // starting at 39 is not.
      if (a.y < b.y + b.height && b.y < a.y + a.height) {
        return Narrow(a.name + L" " + a.text + L" and " + b.name + L" " + b.text) + " overlap on page " +
               std::to_string(a.page) + " at x " + std::to_string(a.x) + ", y " + std::to_string(a.y) + " and " +
               std::to_string(b.y);
      }
    }
  }
  return {};
}
}  // namespace

// Returns the first thing found wrong, or an empty text. The records come first, since a missing
// or extra one would also upset the group totals and give a less direct message.
std::string RandomReport::Check(const std::vector<Placed>& layout, uint32_t pageCount,
                                const std::vector<int>& bodyBottoms) const {
  std::string wrong = FirstDifference("record", TextsOf(layout, L"Seq"), ExpectedRecords());
  if (!wrong.empty() || !(wrong = CheckOverlaps(layout)).empty()) return wrong;
  if (mShape.longTexts && !(wrong = CheckNotes(layout, bodyBottoms)).empty()) return wrong;

  for (int level = 0; level < mShape.levels; ++level) {
    const std::string keys = level == 0 ? "g1" : "g2";
    // The inner keys start again at k0 in each outer group, so g2 alone would merge groups that
    // the report prints apart.
    const std::string by = level == 0 ? " GROUP BY g1" : " GROUP BY g1, g2";
    const std::vector<SqlRow> groups = Rows("SELECT " + keys + ", " + kAggregates + by + " ORDER BY MIN(seq)");
    std::vector<std::wstring> expected;
    for (const SqlRow& row : groups) expected.push_back(W(*row[0]));
    const std::wstring l = Num(level);
    if (!(wrong = FirstDifference("group header " + Narrow(l), TextsOf(layout, L"H" + l + L"Key"), expected)).empty() ||
        !(wrong = FirstDifference("group footer " + Narrow(l), TextsOf(layout, L"F" + l + L"Key"), expected)).empty() ||
        !(wrong = CheckSummaries(layout, L"F" + l, groups)).empty()) {
      return wrong;
    }
  }
  // The literal fills column 0, where CheckSummaries expects a key. Without GROUP BY, SQLite
  // returns one row even for no records, matching the single report footer.
  wrong = CheckSummaries(layout, L"R", Rows(std::string("SELECT 'report', ") + kAggregates));
  if (!wrong.empty() || !mShape.pageFooter) return wrong;

  std::vector<std::wstring> pages;
  for (uint32_t p = 1; p <= pageCount; ++p) pages.push_back(L"Page " + Num(p) + L" of " + Num(pageCount));
  return FirstDifference("page number", TextsOf(layout, L"PageNo"), pages);
}

// Splits the text at form feeds and looks for each page's footer in its own part, then compares
// the record numbers of all parts in sequence with the expected ones. A form feed at the very end
// opens no further page, because the start then equals the size of the text.
std::string RandomReport::CheckText(const std::string& text, uint32_t pageCount) const {
  std::vector<std::wstring> records;
  uint32_t index = 1;
  for (size_t start = 0; start < text.size() && index <= pageCount; ++index) {
    const size_t end = std::min(text.find('\f', start), text.size());
    const std::string one = text.substr(start, end - start);
    start = end + 1;
    const std::string footer = "Page " + std::to_string(index) + " of " + std::to_string(pageCount);
    if (mShape.pageFooter && one.find(footer) == std::string::npos) return "page " + std::to_string(index) + " lacks \"" + footer + "\"";
    std::istringstream tokens(one);
    for (std::string token; tokens >> token;) {
      if (token.size() > 1 && token[0] == 'R' && std::isdigit(static_cast<unsigned char>(token[1]))) records.push_back(W(token));
    }
  }
  return FirstDifference("record in the PDF text", records, ExpectedRecords());
}

}  // namespace zrtest

/*
 * Turns the arguments of the render and print commands into RenderOptions, raising UsageError at
 * the first thing it cannot take. One loop in ParseCommand serves both commands, and a print flag
 * decides which of the options belonging to a single command are let through. Checks that depend
 * on several options wait until the loop is over, so options may come in any order. For render,
 * CheckOutput then picks the format and fits the page range to it. A query file is read during
 * parsing, so its HostError can come from here too.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <cstdlib>

#include "host/FileText.h"
#include "host/HostError.h"

namespace zrhost {
namespace {

// A page number of 1 or more; raises UsageError otherwise.
uint32_t PageNumber(const std::string& text, const std::string& range) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // For an unsigned value from_chars takes no sign and no leading space, and stop must reach the
  // end, so "3x" is refused. 4294967296 does not fit and comes back as an error. The message shows
  // the whole range, not just the part that failed.
  if (text.empty() || error != std::errc() || stop != end || value == 0) {
    throw UsageError("--pages: \"" + range + "\" is not a page range (N, N-M or N-, pages from 1)");
  }
  return value;
}

// Walks the arguments: options with their values, and the one definition file.
class ArgumentReader {
 public:
  // Keeps a reference, so the argument list must outlive the reader.
  explicit ArgumentReader(const std::vector<std::string>& args) : mArgs(args) {}

  bool Done() const { return mNext >= mArgs.size(); }
  // Does not check for the end: ask Done() first.
  const std::string& Take() { return mArgs[mNext++]; }
  // The value of the option just taken: the next argument, or the part after '='.
  std::string Value(const std::string& option, const std::string* inline_value) {
    // A value after '=' uses up no argument and may be empty, as in "--report=". Otherwise the
    // next argument is taken as it stands, even one that begins with a dash.
    if (inline_value) return *inline_value;
    if (Done()) throw UsageError(option + " needs a value");
    return Take();
  }

 private:
  const std::vector<std::string>& mArgs;
  size_t mNext = 0;
};

// The whole number the text is, when it is one from low to high.
bool WholeNumberIn(const std::string& text, uint64_t low, uint64_t high, uint64_t& value) {
  const char* end = text.data() + text.size();
  // The parsed number is stored before the range is checked, so the caller may use value only when
  // the result is true.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= low && value <= high;
}

// 1 to 400, as the engine draws pictures; raises UsageError otherwise.
int32_t ZoomPercent(const std::string& text) {
  uint64_t value = 0;
  if (!WholeNumberIn(text, 1, 400, value)) {
    throw UsageError("--zoom: \"" + text + "\" is not a zoom (a percentage from 1 to 400)");
  }
  return static_cast<int32_t>(value);
}

// Raises UsageError naming the command and what it lacks. The command's name comes from
// options.print, which must be set before.
void Require(bool given, const RenderOptions& options, const char* what) {
  if (!given) throw UsageError(std::string(options.print ? "print" : "render") + " needs " + what);
}

// 1 to 9999, as printers take copies.
uint32_t Copies(const std::string& text) {
  uint64_t value = 0;
  if (!WholeNumberIn(text, 1, 9999, value)) {
    throw UsageError("--copies: \"" + text + "\" is not a number of copies (1 to 9999)");
  }
  return static_cast<uint32_t>(value);
}

// Options of one command only.
void RequireCommand(bool print, const RenderOptions& options, const std::string& option) {
  if (print != options.print) {
    throw UsageError(option + " is for " + (print ? "print" : "render") + ", not " + (options.print ? "print" : "render"));
  }
}

// Settles the format, then the page range, then the zoom, since the last two depend on the format.
// A name given with --format wins over what the output path tells.
void CheckOutput(RenderOptions& options, const std::string& formatName) {
  Require(!options.output.empty(), options, "--output (-o)");
  if (!formatName.empty()) {
    options.format = FindFormatByName(formatName);
    if (!options.format) throw UsageError("unknown format \"" + formatName + "\"; formats: " + FormatNames());
  } else {
    options.format = FindFormatByPath(options.output);
    if (!options.format) {
      throw UsageError("cannot tell the format from \"" + options.output + "\"; give --format (" + FormatNames() +
                       ")");
    }
  }
  // A last page of 0 means an open end and is let through: for a one-page format "2-5" is refused,
  // while "3-" (3, 0) passes and is cut to page 3 below. The default (1, 0) becomes page 1 in the
  // same way.
  if (options.format->onePage && options.lastPage != options.firstPage && options.lastPage != 0) {
    throw UsageError(std::string(options.format->name) + " holds one page: give --pages N");
  }
  if (options.format->onePage) options.lastPage = options.firstPage;
  // Such a format runs to the report's end whatever was asked: "2-5" becomes 2 to the last page.
  if (options.format->toLastPage) options.lastPage = 0;
  // 0 can only mean that no zoom was given, as ZoomPercent refuses it.
  if (options.zoom != 0 && !options.format->onePage) {
    throw UsageError(std::string("--zoom is for svg and the pictures, not ") + options.format->name);
  }
}

}  // namespace

// "7" gives 7 and 7, "2-5" gives 2 and 5, "4-" gives 4 and 0. "-5" fails on its empty first part
// and "1-2-3" on the rest "2-3". Both results are already written when a range such as "5-2" is
// refused.
void ParsePageRange(const std::string& text, uint32_t& first, uint32_t& last) {
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    first = last = PageNumber(text, text);
    return;
  }
  first = PageNumber(text.substr(0, dash), text);
  const std::string rest = text.substr(dash + 1);
  last = rest.empty() ? 0 : PageNumber(rest, text);
  if (last != 0 && last < first) throw UsageError("--pages: \"" + text + "\" ends before it starts");
}

namespace {

RenderOptions ParseCommand(const std::vector<std::string>& args, bool print) {
  RenderOptions options;
  // Set before the loop, because RequireCommand and Require read it.
  options.print = print;
  ArgumentReader reader(args);
  bool queryGiven = false;
  std::string formatName;
  while (!reader.Done()) {
    std::string option = reader.Take();
    std::string inlineText;
    const std::string* inlineValue = nullptr;
    // Only long options split, and at the first '=': "--param=a=b" becomes "--param" with the
    // value "a=b". A short "-o=x" stays whole and ends as an unknown option.
    if (option.rfind("--", 0) == 0) {
      if (const size_t equals = option.find('='); equals != std::string::npos) {
        // The value is copied out before resize cuts it off the option.
        inlineText = option.substr(equals + 1);
        inlineValue = &inlineText;
        option.resize(equals);
      }
    }
    if (option == "--project") {
      options.project = reader.Value(option, inlineValue);
    } else if (option == "--report") {
      options.report = reader.Value(option, inlineValue);
    } else if (option == "--data" || option == "-d") {
      options.data = reader.Value(option, inlineValue);
    } else if (option == "--query" || option == "-q" || option == "--query-file") {
      // The flag is tested instead of the text, so an empty query still counts as given.
      if (queryGiven) throw UsageError("give one query: --query or --query-file, once");
      const std::string value = reader.Value(option, inlineValue);
      options.query = option == "--query-file" ? ReadFileText(value, "query file") : value;
      queryGiven = true;
    } else if (option == "--output" || option == "-o") {
      RequireCommand(false, options, option);
      options.output = reader.Value(option, inlineValue);
    } else if (option == "--format" || option == "-f") {
      RequireCommand(false, options, option);
      formatName = reader.Value(option, inlineValue);
    } else if (option == "--printer") {
      RequireCommand(true, options, option);
      options.printer = reader.Value(option, inlineValue);
    } else if (option == "--copies") {
      RequireCommand(true, options, option);
      options.copies = Copies(reader.Value(option, inlineValue));
    } else if (option == "--param" || option == "-p") {
      const std::string pair = reader.Value(option, inlineValue);
      const size_t equals = pair.find('=');
      // The first '=' divides the pair: "a=b=c" is a with "b=c", and "a=" is a with an empty
      // value. A missing name or '=' is refused. A repeated name is kept as a further entry.
      if (equals == 0 || equals == std::string::npos) {
        throw UsageError("--param takes NAME=VALUE, not \"" + pair + "\"");
      }
      options.parameters.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    } else if (option == "--pages") {
      ParsePageRange(reader.Value(option, inlineValue), options.firstPage, options.lastPage);
    } else if (option == "--zoom") {
      RequireCommand(false, options, option);
      options.zoom = ZoomPercent(reader.Value(option, inlineValue));
    } else if (option == "--script-output") {
      options.scriptOutput = reader.Value(option, inlineValue);
    } else if (option == "--script-printer") {
      options.scriptPrinters.push_back(reader.Value(option, inlineValue));
    } else if (option == "--script-time-limit") {
      const std::string value = reader.Value(option, inlineValue);
      uint64_t milliseconds = 0;
      // No sign is accepted, so the -1 that stands for the engine's own limit cannot be typed.
      if (!WholeNumberIn(value, 0, UINT32_MAX, milliseconds)) {
        throw UsageError("--script-time-limit takes milliseconds (0: no limit), not \"" + value + "\"");
      }
      options.scriptTimeLimit = static_cast<int64_t>(milliseconds);
    } else if (option == "--page-memory") {
      const std::string value = reader.Value(option, inlineValue);
      uint64_t mebibytes = 0;
      // The upper bound, 2^40 MiB, is 2^60 bytes, which still fits an int64_t.
      if (!WholeNumberIn(value, 0, uint64_t{1} << 40, mebibytes)) {
        throw UsageError("--page-memory takes mebibytes (0: every finished page to the temporary file), not \"" +
                         value + "\"");
      }
      options.pageMemory = static_cast<int64_t>(mebibytes);
    } else if (option == "--log" || option == "--strict" || option == "--offline") {
      if (inlineValue) throw UsageError(option + " takes no value");
      (option == "--log" ? options.log : option == "--strict" ? options.strict : options.offline) = true;
    } else if (option == "--allow-path") {
      options.allowedPaths.push_back(reader.Value(option, inlineValue));
    } else if (option == "--allow-address") {
      options.allowedAddresses.push_back(reader.Value(option, inlineValue));
    } else if (option.size() > 1 && option[0] == '-') {
      throw UsageError("unknown option " + option);
    } else if (options.definition.empty()) {
      // A lone "-" also comes here, since an option needs more than the dash.
      options.definition = option;
    } else {
      throw UsageError("one definition file only; \"" + option + "\" is a second one");
    }
  }
  // Either of the two project options chooses the project way, which then needs both and can do
  // without a query. A definition file always needs one.
  if (!options.project.empty() || !options.report.empty()) {
    if (!options.definition.empty()) throw UsageError("give a definition file or --project with --report, not both");
    Require(!options.project.empty() && !options.report.empty(), options, "both --project and --report");
  } else {
    Require(!options.definition.empty(), options, "a definition file (or --project and --report)");
    Require(queryGiven, options, "--query or --query-file");
  }
  Require(!options.data.empty(), options, "--data");
  options.queryGiven = queryGiven;
  // For print the format stays null and the page range is left as it was given.
  if (!print) CheckOutput(options, formatName);
  return options;
}

}  // namespace

RenderOptions ParseRenderOptions(const std::vector<std::string>& args) { return ParseCommand(args, false); }

RenderOptions ParsePrintCommand(const std::vector<std::string>& args) { return ParseCommand(args, true); }

}  // namespace zrhost

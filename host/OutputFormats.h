#pragma once

#include <cstdint>
#include <string>

namespace zrhost {

struct OutputFormat {
  const char* name;       // as --format takes it
  const char* extension;  // the usual file name ending, with its dot; empty for none
  uint32_t printTarget;   // fbl::zsql::EPrintTarget
  bool onePage;           // the engine writes the start page alone
  bool toLastPage;        // the engine writes from the start page to the last, whatever the end
};

// The format called by that name or that file ending (case ignored); null when none is.
const OutputFormat* FindFormatByName(const std::string& name);
const OutputFormat* FindFormatByPath(const std::string& path);
// The names, joined by ", ", for messages and the help text.
std::string FormatNames();

}  // namespace zrhost

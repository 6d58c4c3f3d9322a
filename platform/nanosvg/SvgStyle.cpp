#include "platform/nanosvg/SvgStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/nanosvg/SvgColor.h"
#include "platform/nanosvg/SvgNumber.h"

namespace svgtext {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

unsigned Channel(double v) { return static_cast<unsigned>(std::clamp(v, 0.0, 255.0) + 0.5); }

bool ParseHexColor(std::string_view hex, uint32_t& rgb) {
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return HexDigit(c) >= 0; })) return false;
  if (hex.size() == 3) {
    rgb = Rgb(HexDigit(hex[0]) * 17u, HexDigit(hex[1]) * 17u, HexDigit(hex[2]) * 17u);
    return true;
  }
  if (hex.size() != 6) return false;
  rgb = Rgb(ReadHexPair(hex.data()), ReadHexPair(hex.data() + 2), ReadHexPair(hex.data() + 4));
  return true;
}

// rgb(255, 0, 0) or rgb(100%, 0%, 0%)
bool ParseRgbFunction(std::string_view args, uint32_t& rgb) {
  const char* p = args.data();
  const char* end = p + args.size();
  unsigned channels[3];
  for (unsigned& channel : channels) {
    while (p < end && (IsSpace(*p) || *p == ',')) ++p;
    double v = 0;
    const char* after = ScanNumber(p, end, v);
    if (after == p) return false;
    p = after;
    if (p < end && *p == '%') {
      v = v * 255 / 100;
      ++p;
    }
    channel = Channel(v);
  }
  rgb = Rgb(channels[0], channels[1], channels[2]);
  return true;
}

bool ParseNamedColor(std::string_view name, uint32_t& rgb) {
  char lower[sizeof(NamedColor::name)];
  if (name.size() >= sizeof lower) return false;
  std::transform(name.begin(), name.end(), lower,
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  lower[name.size()] = 0;
  const NamedColor* found = FindNamedColor(lower);
  if (!found) return false;
  rgb = Rgb(found->red, found->green, found->blue);
  return true;
}

bool ParseColorView(std::string_view s, uint32_t& rgb) {
  s = Trim(s);
  if (!s.empty() && s.front() == '#') return ParseHexColor(s.substr(1), rgb);
  if (s.size() > 4 && s.substr(0, 4) == "rgb(" && s.back() == ')') return ParseRgbFunction(s.substr(4), rgb);
  return ParseNamedColor(s, rgb);
}

// "url(#id)", an optional fallback colour after it is ignored.
bool ParseUrl(std::string_view s, std::string& id) {
  if (s.substr(0, 4) != "url(") return false;
  const size_t close = s.find(')');
  if (close == std::string_view::npos) return false;
  std::string_view inner = Trim(s.substr(4, close - 4));
  if (inner.size() >= 2 && (inner.front() == '"' || inner.front() == '\'')) inner = inner.substr(1, inner.size() - 2);
  if (inner.empty() || inner.front() != '#') return false;
  id.assign(inner.substr(1));
  return true;
}

void ApplyPaint(Paint& paint, std::string_view value) {
  if (value == "none" || value == "transparent") {
    paint = Paint{};
  } else if (value == "currentColor") {
    paint = Paint{Paint::kCurrentColor, 0, {}};
  } else if (std::string id; ParseUrl(value, id)) {
    paint = Paint{Paint::kGradient, 0, std::move(id)};
  } else if (uint32_t rgb = 0; ParseColorView(value, rgb)) {
    paint = Paint{Paint::kColor, rgb, {}};
  }
}

bool Number(std::string_view value, double& out) {
  const char* end = value.data() + value.size();
  double v = 0;
  const char* after = ScanNumber(value.data(), end, v);
  if (after == value.data()) return false;
  out = (after < end && *after == '%') ? v / 100 : v;
  return true;
}

void ApplyUnitInterval(double& target, std::string_view value) {
  double v = 0;
  if (Number(value, v)) target = std::clamp(v, 0.0, 1.0);
}

// Lengths are parsed from a zero-terminated copy (values here are views into the document).
bool Length(std::string_view value, const LengthContext& c, double& out) {
  const std::string text(value);
  return ParseLength(text.c_str(), c, Axis::kDiagonal, out);
}

// A dash list with a negative entry, or with nothing but zeros, turns dashing off.
void ApplyDashes(Style& style, std::string_view value, const LengthContext& c) {
  style.dashes.clear();
  if (value == "none") return;
  std::vector<double> dashes;
  std::string text(value);
  for (char& ch : text) {
    if (ch == ',') ch = ' ';
  }
  double sum = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) {
      double v = 0;
      if (!ParseLength(text.substr(start, end - start).c_str(), c, Axis::kDiagonal, v) || v < 0) return;
      dashes.push_back(v);
      sum += v;
    }
    start = end + 1;
  }
  if (sum <= 0) return;
  // An odd list repeats to make an even one.
  if (dashes.size() % 2 == 1) dashes.insert(dashes.end(), dashes.begin(), dashes.end());
  if (dashes.size() > 8) dashes.resize(8);
  style.dashes = std::move(dashes);
}

int Keyword(std::string_view value, std::initializer_list<const char*> names, int fallback) {
  int i = 0;
  for (const char* n : names) {
    if (value == n) return i;
    ++i;
  }
  return fallback;
}

}  // namespace

bool ParseCssColor(const char* text, uint32_t& rgb) { return text && ParseColorView(text, rgb); }

Style InheritStyle(const Style& parent) {
  Style s = parent;
  s.ownOpacity = 1;
  // Stop properties belong to one stop element.
  s.stopColor = 0;
  s.stopOpacity = 1;
  return s;
}

void ApplyProperty(Style& s, std::string_view name, std::string_view value, const LengthContext& c) {
  value = Trim(value);
  if (value.empty() || value == "inherit") return;
  double v = 0;
  if (name == "fill") {
    ApplyPaint(s.fill, value);
  } else if (name == "stroke") {
    ApplyPaint(s.stroke, value);
  } else if (name == "color") {
    ParseColorView(value, s.color);
  } else if (name == "fill-opacity") {
    ApplyUnitInterval(s.fillOpacity, value);
  } else if (name == "stroke-opacity") {
    ApplyUnitInterval(s.strokeOpacity, value);
  } else if (name == "opacity") {
    ApplyUnitInterval(s.ownOpacity, value);
  } else if (name == "stroke-width") {
    if (Length(value, c, v) && v >= 0) s.strokeWidth = v;
  } else if (name == "stroke-dasharray") {
    ApplyDashes(s, value, c);
  } else if (name == "stroke-dashoffset") {
    if (Length(value, c, v)) s.dashOffset = v;
  } else if (name == "stroke-linejoin") {
    s.lineJoin = Keyword(value, {"miter", "round", "bevel"}, s.lineJoin);
  } else if (name == "stroke-linecap") {
    s.lineCap = Keyword(value, {"butt", "round", "square"}, s.lineCap);
  } else if (name == "stroke-miterlimit") {
    if (Number(value, v) && v >= 1) s.miterLimit = v;
  } else if (name == "font-size") {
    if (Length(value, c, v) && v > 0) s.fontSize = v;
  } else if (name == "display") {
    if (value == "none") s.displayed = false;
  } else if (name == "visibility") {
    s.visible = value == "visible";
  } else if (name == "stop-color") {
    if (value == "currentColor") {
      s.stopColor = s.color;
    } else {
      ParseColorView(value, s.stopColor);
    }
  } else if (name == "stop-opacity") {
    ApplyUnitInterval(s.stopOpacity, value);
  }
}

void ApplyDeclarations(Style& s, std::string_view text, const LengthContext& c) {
  while (!text.empty()) {
    const size_t semicolon = std::min(text.find(';'), text.size());
    const std::string_view declaration = text.substr(0, semicolon);
    const size_t colon = declaration.find(':');
    if (colon != std::string_view::npos) {
      ApplyProperty(s, Trim(declaration.substr(0, colon)), declaration.substr(colon + 1), c);
    }
    text.remove_prefix(std::min(semicolon + 1, text.size()));
  }
}

}  // namespace svgtext

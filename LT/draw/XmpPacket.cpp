#include "LT/draw/XmpPacket.h"

#include "LT/text/Utf8.h"
#include "LT/text/XmlEscape.h"

namespace LT {
namespace {

constexpr const char* kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr const char* kDataNamespace = "http://ns.zreport.org/report-data/1.0/";

bool IsNameStart(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Field names come from report data (query columns): a blank, '<' or '&' there must not
// break the packet or add markup, so whatever XML does not allow in a name (':' included, it
// would name another namespace) becomes '_'.
std::string ElementName(const std::string& name) {
  std::wstring wide = FromUtf8(name);
  for (wchar_t& c : wide) {
    if (!IsNameChar(static_cast<char32_t>(c))) c = L'_';
  }
  // A digit, '-' or '.' may follow the start of a name but not begin it.
  if (wide.empty() || !IsNameStart(static_cast<char32_t>(wide[0]))) wide.insert(wide.begin(), L'_');
  return ToUtf8String(wide);
}

}  // namespace

std::string BuildXmpPacket(const std::map<std::string, std::string>& fields) {
  std::string xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  xmp += "\t<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 4.0-c011\">\n";
  xmp += std::string("\t\t<rdf:RDF xmlns:rdf=\"") + kRdfNamespace + "\">\n";
  xmp += std::string("\t\t\t<rdf:Report rdf:about=\"\" xmlns:data=\"") + kDataNamespace + "\">\n";
  for (const auto& [name, value] : fields) {
    const std::string element = ElementName(name);
    xmp += "\t\t\t\t<data:" + element + ">\n";
    xmp += "\t\t\t\t" + XmlEscape(value) + "\n";
    xmp += "\t\t\t\t</data:" + element + ">\n";
  }
  xmp += "\t\t\t</rdf:Report>\n";
  xmp += "\t\t</rdf:RDF>\n";
  xmp += "\t</x:xmpmeta>\n";
  xmp += "<?xpacket end=\"w\"?>\n";
  return xmp;
}

std::string BuildMetadataStream(const std::string& packet) {
  return "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) + " >>\nstream\n" + packet +
         "endstream";
}

}  // namespace LT

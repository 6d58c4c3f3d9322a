/*
 * Compares the text of an XMP packet, and of the PDF metadata stream around it, with what
 * LT::BuildXmpPacket and LT::BuildMetadataStream return. Whitespace counts in these comparisons,
 * so a changed tab or line feed in the builders fails them.
 */
#include <gtest/gtest.h>

#include "LT/draw/XmpPacket.h"

namespace {

TEST(XmpPacket, WritesFieldsInOrderEscaped) {
  // The title is passed first but the author is expected first, so the output does not follow the
  // order of the call.
  const std::string packet = LT::BuildXmpPacket({{"title", "x<y"}, {"author", "A & B"}});
  EXPECT_EQ(packet,
            "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
            "\t<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 4.0-c011\">\n"
            "\t\t<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
            "\t\t\t<rdf:Report rdf:about=\"\" xmlns:data=\"http://ns.zreport.org/report-data/1.0/\">\n"
            "\t\t\t\t<data:author>\n"
            "\t\t\t\tA &amp; B\n"
            "\t\t\t\t</data:author>\n"
            "\t\t\t\t<data:title>\n"
            "\t\t\t\tx&lt;y\n"
            "\t\t\t\t</data:title>\n"
            "\t\t\t</rdf:Report>\n"
            "\t\t</rdf:RDF>\n"
            "\t</x:xmpmeta>\n"
            "<?xpacket end=\"w\"?>\n");
}

TEST(XmpPacket, FieldNamesBecomeXmlNames) {
  struct Case {
    std::string name, element;
  };
  // Each forbidden character becomes one underscore, and a leading digit or hyphen gets one in
  // front. The literal is split before its "e" because \x9F would otherwise take that letter as
  // another hex digit.
  const Case cases[] = {
      {"my field", "my_field"}, {"<x>&", "_x__"}, {"-x", "_-x"},  {"1st", "_1st"},     {"", "_"},
      {"a:b", "a_b"},           {"Gr\xC3\xB6\xC3\x9F" "e", "Gr\xC3\xB6\xC3\x9F" "e"}, {"v-1.2", "v-1.2"},
      {"x\xE2", "x"},  // a cut-off sequence is dropped, never read past
  };
  for (const auto& c : cases) {
    const std::string packet = LT::BuildXmpPacket({{c.name, "v"}});
    EXPECT_NE(packet.find("\t\t\t\t<data:" + c.element + ">\n\t\t\t\tv\n\t\t\t\t</data:" + c.element + ">\n"),
              std::string::npos)
        << c.name;
  }
}

TEST(XmpPacket, MetadataStreamCountsThePacketBytes) {
  const std::string packet = LT::BuildXmpPacket({{"note", "line one\nline two"}});
  EXPECT_NE(packet.find("\t\t\t\tline one&#10;line two\n"), std::string::npos);
  const std::string stream = LT::BuildMetadataStream(packet);
  // Length covers the packet alone, whose own final line feed puts endstream on a new line.
  EXPECT_EQ(stream, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) +
                        " >>\nstream\n" + packet + "endstream");
}

}  // namespace

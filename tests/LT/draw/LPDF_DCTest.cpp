/*
 * Draws whole PDF documents with LPDF_DC and has qpdf, pdfinfo and pdftotext judge the result.
 * Helpers draw the pages, set the metadata and finish the context; PdfFile then puts the finished
 * bytes into a temporary file and runs the tools on it. Metadata is set before Finish, because
 * finishing is what completes the output. The last test leaves the context aside and calls the
 * metadata splice directly, on a small document spoiled in one place at a time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "LT/draw/LPDF_DC.h"
#include "LT/draw/PdfMetadataSplice.h"
#include "LT/draw/XmpPacket.h"
#include "platform/shared/Exceptions.h"
#include "support/ExternalTools.h"
#include "support/TempDir.h"

namespace {

using Fields = std::map<std::string, std::string>;
using zrtest::CommandOutput;
using zrtest::ShellQuote;

const LT::LFont kArial(L"Arial", 14, false, false);

// The document a context wrote, in a file the poppler and qpdf tools can read.
class PdfFile {
 public:
  explicit PdfFile(const std::vector<uint8_t>& bytes) : mPath(mDir.file("out.pdf").string()) {
    zrtest::WriteFile(mPath, std::string(bytes.begin(), bytes.end()));
  }
  // qpdf's own verdict: exit status 0 and no warnings.
  void ExpectValid() const {
    // Starts at a failing value, so a run that sets no status cannot pass for a success.
    int status = -1;
    const std::string report = CommandOutput("qpdf --check " + ShellQuote(mPath) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_NE(report.find("No syntax or stream encoding errors found"), std::string::npos) << report;
  }
  std::string Info(const std::string& options = "") const {
    // Error output is merged in, so a test that expects an empty answer also fails when pdfinfo
    // complains.
    return CommandOutput("pdfinfo " + options + " " + ShellQuote(mPath) + " 2>&1");
  }
  std::string Text() const { return CommandOutput("pdftotext -layout " + ShellQuote(mPath) + " - 2>&1"); }

 private:
  // Must stay declared before mPath: members are built in this order, and the constructor makes
  // the path from the directory.
  zrtest::TempDir mDir;
  std::string mPath;
};

class LPDF_DCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZR_REQUIRE_TOOLS("qpdf", "pdfinfo", "pdftotext");
  }
};

// A page with a framed label and a filled box, as the report controls draw them.
void DrawPage(LT::I_LDC& dc, const std::wstring& text) {
  // Font, pen and brush are set on each call, so a page does not count on what the page before it
  // left behind.
  dc.SetFont(kArial);
  dc.SetPen(LT::LPen(LT::GetBlackColor(), 1, 0));
  dc.DrawRect(50, 50, 300, 40);
  dc.DrawLabel(text, LT::LRect(55, 50, 290, 40), LT::I_LDC::kLeft | LT::I_LDC::kMiddle, 1.05f);
  dc.SetBrush(LT::LBrush(LT::LColor(0x20, 0x60, 0xC0)));
  dc.FillRoundRect(50, 120, 120, 60, 8);
}

std::vector<uint8_t> TwoPages(const Fields& fields) {
  LT::LPDF_DC pdf(595, 842);
  DrawPage(pdf, L"First page");
  // NewPage stands between pages and not after the last one; Finish closes the second page.
  pdf.NewPage();
  DrawPage(pdf, L"Second page");
  pdf.SetMetadata(fields);
  pdf.Finish();
  return std::move(pdf.Output());
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after a match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(LPDF_DCTest, TwoPagesWithoutMetadataAreCairosOwnBytes) {
  const std::vector<uint8_t> bytes = TwoPages({});
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.find("/Metadata"), std::string::npos);
  const PdfFile file(bytes);
  file.ExpectValid();
  const std::string info = file.Info();
  // The run of blanks is pdfinfo's column padding and part of the match.
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595 x 842 pts"), std::string::npos) << info;
  EXPECT_EQ(file.Info("-meta"), "");
  const std::string drawn = file.Text();
  EXPECT_NE(drawn.find("First page"), std::string::npos) << drawn;
  EXPECT_NE(drawn.find("Second page"), std::string::npos) << drawn;
}

TEST_F(LPDF_DCTest, MetadataBecomesTheCatalogsXmpPacket) {
  // Each value needs care in XML: a less-than sign, an ampersand, and in the note a two-byte UTF-8
  // letter and a line feed.
  const Fields fields{{"title", "x<y"}, {"author", "A & B"}, {"note", "caf\xC3\xA9\nline"}};
  const std::vector<uint8_t> bytes = TwoPages(fields);
  const PdfFile file(bytes);
  file.ExpectValid();
  // pdfinfo finds the packet through the catalog's /Metadata and prints it as stored (and a
  // line feed of its own).
  EXPECT_EQ(file.Info("-meta"), LT::BuildXmpPacket(fields) + "\n");
  const std::string text(bytes.begin(), bytes.end());
  // The catalog's own entry reads "/Type /Catalog /Metadata", so it does not add to this count;
  // one match means one metadata stream.
  EXPECT_EQ(Count(text, "/Type /Metadata"), 1u);
  EXPECT_EQ(Count(text, "<< /Type /Catalog /Metadata "), 1u);
  // The bytes C3 A9 are code point 233 and the line feed is 10, so both appear as numeric
  // references. Finding them in the raw file also shows that the packet is stored uncompressed.
  EXPECT_NE(text.find("\t\t\t\tcaf&#233;&#10;line\n"), std::string::npos);
  EXPECT_NE(file.Text().find("Second page"), std::string::npos);
}

TEST_F(LPDF_DCTest, MixedPageSizesWithAndWithoutMetadata) {
  for (const Fields& fields : {Fields{}, Fields{{"report", "sizes"}}}) {
    LT::LPDF_DC pdf(595, 842);
    DrawPage(pdf, L"Portrait");
    pdf.NewPage();
    // As the page drawer does: the size first, then the page's content.
    pdf.SetPaperSize(LT::LSize(842, 595));
    EXPECT_EQ(pdf.GetPaperSize(), LT::LSize(842, 595));
    DrawPage(pdf, L"Landscape");
    // The page is closed before the next size is set; page 2 therefore has to keep 842 x 595 when
    // page 3 becomes 300 x 200.
    pdf.NewPage();
    pdf.SetPaperSize(LT::LSize(300, 200));
    DrawPage(pdf, L"Small");
    pdf.SetMetadata(fields);
    pdf.Finish();
    const PdfFile file(pdf.Output());
    file.ExpectValid();
    // With a page range pdfinfo lists one size per page instead of a single size for the document.
    const std::string info = file.Info("-f 1 -l 3");
    EXPECT_NE(info.find("Page    1 size:  595 x 842 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    2 size:  842 x 595 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    3 size:  300 x 200 pts"), std::string::npos) << info;
    // Holds for both rounds: no fields must give no packet, and one field must give some packet.
    EXPECT_EQ(file.Info("-meta").empty(), fields.empty());
  }
}

TEST_F(LPDF_DCTest, SinglePageFinishedThroughTheBaseKeepsItsMetadata) {
  LT::LPDF_DC pdf(200, 100);
  // Finishing through the base reference checks that a caller who knows just LCairoDC still gets
  // the metadata written.
  LT::LCairoDC& base = pdf;
  pdf.SetFont(kArial);
  pdf.DrawText(L"Hello", 10, 10);
  pdf.SetMetadata({{"id", "7"}});
  base.Finish();
  EXPECT_GT(pdf.GetMetadataObject(), 0);
  // Finished: drawing and finishing again change nothing.
  const std::vector<uint8_t> finished = pdf.Output();
  pdf.DrawText(L"Ignored", 10, 40);
  pdf.NewPage();
  base.Finish();
  EXPECT_EQ(pdf.Output(), finished);
  const PdfFile file(finished);
  file.ExpectValid();
  // The field's key becomes the element's name, here "id" in the data namespace.
  EXPECT_NE(file.Info("-meta").find("<data:id>"), std::string::npos);
  EXPECT_NE(file.Text().find("Hello"), std::string::npos);
}

TEST_F(LPDF_DCTest, ADocumentAbandonedMidwayIsReleasedSafely) {
  // The surface is destroyed while the output still exists; under the sanitizers a write into
  // freed memory would end the test.
  EXPECT_THROW(
      {
        auto pdf = std::make_unique<LT::LPDF_DC>(595, 842);
        DrawPage(*pdf, L"Never finished");
        pdf->NewPage();
        DrawPage(*pdf, L"Also lost");
        throw std::runtime_error("report failed");
      },
      std::runtime_error);
}

// A finished single-page document without metadata, for the splice to refuse when spoiled.
std::string PlainDocument() {
  LT::LPDF_DC pdf(100, 100);
  pdf.SetBrush(LT::LBrush(LT::GetRedColor()));
  pdf.FillRect(10, 10, 20, 20);
  pdf.Finish();
  return std::string(pdf.Output().begin(), pdf.Output().end());
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The last match is replaced, which is the one nearest the trailer. Without a match the text
  // comes back unchanged, and the refusal expected for it below would then fail.
  const size_t at = text.rfind(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(PdfMetadataSplice, RefusesBytesOfAnotherFormAndLeavesThemAlone) {
  const std::string plain = PlainDocument();
  // The leading line feed keeps "startxref" from matching; adding 1 steps over it to the table's
  // first letter, the offset that startxref names.
  const size_t xref = plain.rfind("\nxref\n") + 1;
  // Each entry breaks one thing the splice relies on. Some are subtle: the offset is one too high
  // or far beyond the file, "/Size 7" would turn into "/Size 17", and a table entry loses its
  // final blank and so its fixed length of 20 bytes.
  const std::string spoiled[] = {
      "",
      "%PDF-1.5\n%%EOF\n",
      plain.substr(0, plain.size() - 20),
      Replaced(plain, "startxref", "startxrex"),
      Replaced(plain, "startxref\n" + std::to_string(xref), "startxref\n" + std::to_string(xref + 1)),
      Replaced(plain, "startxref\n" + std::to_string(xref), "startxref\n99999999999"),
      Replaced(plain, "trailer\n<< /Size", "trailer\n<< /Prev 9 /Size"),
      Replaced(plain, "<< /Size ", "<< /Size 1"),
      Replaced(plain, "/Root", "/Boot"),
      Replaced(plain, "<< /Type /Catalog", "<< /Type /Katalog"),
      Replaced(plain, "0000000000 65535 f ", "0000000000 65535 f"),
      Replaced(plain, "xref\n0 ", "xref\n1 "),
      Replaced(plain, "%%EOF", "%%EOX"),
  };
  const std::string stream = LT::BuildMetadataStream(LT::BuildXmpPacket({{"a", "b"}}));
  for (const std::string& text : spoiled) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    EXPECT_THROW(LT::SpliceMetadataObject(bytes, stream), fbl::xReportError) << text.size();
    // A refusal must come before the first change, so the caller still holds the document as it
    // was.
    EXPECT_EQ(bytes, std::vector<uint8_t>(text.begin(), text.end()));
  }

  std::vector<uint8_t> once(plain.begin(), plain.end());
  const int32_t number = LT::SpliceMetadataObject(once, stream);
  EXPECT_GT(number, 0);
  // Kept to show that the refused second splice leaves the first one's result intact.
  const std::vector<uint8_t> spliced = once;
  EXPECT_THROW(LT::SpliceMetadataObject(once, stream), fbl::xReportError);  // already has metadata
  EXPECT_EQ(once, spliced);
  const PdfFile file(spliced);
  file.ExpectValid();
}

}  // namespace

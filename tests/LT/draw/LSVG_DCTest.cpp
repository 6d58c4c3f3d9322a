#include <gtest/gtest.h>
#include <rapidxml.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LT/draw/LSVG_DC.h"
#include "LT/draw/SvgPageJoin.h"
#include "platform/shared/Exceptions.h"

namespace {

using Node = rapidxml::xml_node<char>;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The finished document, parsed: well-formed XML with an svg root.
class SvgDocument {
 public:
  explicit SvgDocument(const std::vector<uint8_t>& bytes) : mText(bytes.begin(), bytes.end()) {
    mText.push_back('\0');
    mDoc.parse<0>(mText.data());
    root = mDoc.first_node("svg");
  }
  std::string Attribute(const Node* node, const char* name) const {
    const rapidxml::xml_attribute<char>* a = node ? node->first_attribute(name) : nullptr;
    return a ? a->value() : "";
  }
  std::string Attribute(const char* name) const { return Attribute(root, name); }
  // The transforms of the page groups, in order.
  std::vector<std::string> PageGroups() const {
    std::vector<std::string> out;
    for (const Node* g = root->first_node("g"); g; g = g->next_sibling("g")) out.push_back(Attribute(g, "transform"));
    return out;
  }
  // Every id is unique and every reference finds one.
  void ExpectReferencesResolve() const {
    std::set<std::string> ids, refs;
    Collect(root, ids, refs);
    EXPECT_FALSE(refs.empty());
    for (const std::string& r : refs) EXPECT_TRUE(ids.count(r)) << r;
  }

  Node* root = nullptr;

 private:
  void Collect(const Node* n, std::set<std::string>& ids, std::set<std::string>& refs) const {
    for (auto* a = n->first_attribute(); a; a = a->next_attribute()) {
      const std::string name = a->name(), value = a->value();
      if (name == "id") {
        EXPECT_TRUE(ids.insert(value).second) << "twice: " << value;
      }
      if (name == "xlink:href" && value.rfind('#', 0) == 0) refs.insert(value.substr(1));
      for (size_t at = value.find("url(#"); at != std::string::npos; at = value.find("url(#", at + 1)) {
        refs.insert(value.substr(at + 5, value.find(')', at) - at - 5));
      }
    }
    for (const Node* c = n->first_node(); c; c = c->next_sibling()) {
      if (c->type() == rapidxml::node_element) Collect(c, ids, refs);
    }
  }

  std::vector<char> mText;
  rapidxml::xml_document<char> mDoc;
};

// A page with a text (glyph definitions), a clip and a gradient: everything that gives cairo's
// document ids, which two pages would otherwise both use.
void DrawPage(LT::I_LDC& dc, const LT::LColor& color, const wchar_t* text) {
  dc.SetFont(LT::LFont(L"DejaVu Sans", 12, false, false));
  dc.DrawText(text, 5, 5);
  dc.Clip(0, 0, 50, 50);
  dc.SetBrush(LT::LBrush(color));
  dc.FillEllipse(10, 10, 60, 60);
  dc.Unclip();
  dc.FillGradient(LT::LRect(100, 10, 50, 20), color, LT::GetWhiteColor(), 1);
}

// cairo's own SVG surface keeps only the last page shown: a second page must not replace the
// first. The pages stand one below the other in one document.
TEST(LSVG_DC, EveryPageIsKept) {
  LT::LSVG_DC dc(200, 100);
  DrawPage(dc, LT::GetRedColor(), L"one");
  dc.NewPage();
  DrawPage(dc, LT::LColor(0, 0, 0xFF), L"two");
  dc.Finish();
  const SvgDocument svg(dc.Output());
  ASSERT_NE(svg.root, nullptr);
  EXPECT_EQ(svg.Attribute("width"), "200pt");
  EXPECT_EQ(svg.Attribute("height"), "200pt");
  EXPECT_EQ(svg.Attribute("viewBox"), "0 0 200 200");
  EXPECT_EQ(svg.PageGroups(), (std::vector<std::string>{"", "translate(0,100)"}));
  svg.ExpectReferencesResolve();
  const std::string text = Text(dc.Output());
  EXPECT_NE(text.find("fill:rgb(100%,0%,0%)"), std::string::npos);
  EXPECT_NE(text.find("fill:rgb(0%,0%,100%)"), std::string::npos);
}

// Given the page's size on paper, the document takes it for each page it shows; the view box
// stays in drawing units.
TEST(LSVG_DC, ThePaperSizeOfEveryPageShown) {
  struct Case {
    int pages;
    const char* height;
  };
  for (const Case c : {Case{1, "297mm"}, Case{2, "594mm"}}) {
    LT::LSVG_DC dc(840, 1188);
    dc.SetPageMillimetres(210, 297);
    for (int i = 0; i < c.pages; ++i) {
      if (i > 0) dc.NewPage();
      DrawPage(dc, LT::GetRedColor(), L"page");
    }
    dc.NewPage();  // a blank last page counts for nothing
    dc.Finish();
    const SvgDocument svg(dc.Output());
    ASSERT_NE(svg.root, nullptr);
    EXPECT_EQ(svg.Attribute("width"), "210mm");
    EXPECT_EQ(svg.Attribute("height"), c.height);
    EXPECT_EQ(svg.Attribute("viewBox"), "0 0 840 " + std::to_string(1188 * c.pages));
  }
}

// One page is cairo's document unchanged; a blank page after the last is no page.
TEST(LSVG_DC, OnePageIsADocumentOfThePageSize) {
  LT::LSVG_DC dc(300, 120);
  dc.SetPaperSize(LT::LSize(50, 50));
  EXPECT_EQ(dc.GetPaperSize(), LT::LSize(300, 120));
  DrawPage(dc, LT::GetRedColor(), L"one");
  dc.NewPage();
  dc.Finish();
  const SvgDocument svg(dc.Output());
  ASSERT_NE(svg.root, nullptr);
  EXPECT_EQ(svg.Attribute("viewBox"), "0 0 300 120");
  EXPECT_EQ(svg.PageGroups().size(), 1u);
  EXPECT_EQ(svg.PageGroups()[0], "");
  EXPECT_EQ(Text(dc.Output()).find("page1-"), std::string::npos);

  LT::LSVG_DC blank(30, 20);
  blank.Finish();
  EXPECT_EQ(SvgDocument(blank.Output()).Attribute("viewBox"), "0 0 30 20");
}

TEST(LSVG_DC, OutputIsCompleteOnlyAfterFinish) {
  LT::LSVG_DC dc(100, 100);
  dc.FillRect(0, 0, 10, 10);
  dc.NewPage();
  dc.FillRect(0, 0, 10, 10);
  EXPECT_TRUE(dc.Output().empty());
  dc.Finish();
  const std::string text = Text(dc.Output());
  EXPECT_NE(text.find("</svg>"), std::string::npos);
  dc.Finish();
  dc.NewPage();
  dc.FillRect(0, 0, 10, 10);
  EXPECT_EQ(Text(dc.Output()), text);
}

// A scale set for the document stays in force on the next page, as on the other targets.
TEST(LSVG_DC, ANewPageKeepsTheTransformation) {
  LT::LSVG_DC dc(100, 100);
  dc.SetScale(2, 2);
  dc.FillRect(1, 1, 1, 1);
  dc.NewPage();
  dc.SetBrush(LT::LBrush(LT::GetRedColor()));
  dc.FillRect(10, 10, 10, 10);
  dc.Finish();
  EXPECT_NE(Text(dc.Output()).find("fill:rgb(100%,0%,0%);fill-opacity:1;\" d=\"M 20 20 L 40 20 L 40 40 L 20 40 Z"),
            std::string::npos);
}

TEST(LSVG_DC, DestroyedUnfinishedWithoutHarm) {
  auto dc = std::make_unique<LT::LSVG_DC>(100, 100);
  dc->FillRect(0, 0, 10, 10);
  dc->NewPage();
  dc->FillRect(0, 0, 10, 10);
  dc.reset();
}

TEST(SvgPageJoin, APageThatIsNotXmlIsAnError) {
  const std::string good = "<svg width=\"1pt\"><g id=\"surface1\"><path d=\"M 0 0\"/></g></svg>";
  std::vector<std::vector<uint8_t>> pages = {std::vector<uint8_t>(good.begin(), good.end()),
                                             std::vector<uint8_t>{'<', 's', 'v'}};
  EXPECT_THROW(LT::JoinSvgPages(pages, 1, 1), fbl::xReportError);
}

}  // namespace

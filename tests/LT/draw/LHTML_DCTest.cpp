/*
 * Draws through a context that writes HTML and compares the text it produced: absolutely placed
 * div elements for texts, boxes and points, img elements with data: URLs for pictures and for
 * shapes, an iframe for embedded HTML. A fixed header comes first, and the tests cut it off to
 * look at the elements alone. BeginDocument drops the elements written so far, so one test can
 * reuse its context for several cases. Embedded pictures are decoded again to check their size or
 * their SVG text.
 */
#include <gtest/gtest.h>

#include <string>

#include "LT/draw/HtmlEscape.h"
#include "LT/draw/LHTML_DC.h"
#include "LT/draw/SvgImageText.h"
#include "LT/image/LBitmap.h"
#include "LT/io/Base64.h"
#include "support/LocaleGuard.h"

namespace {

using LT::LHTML_DC;

const std::wstring kHeader =
    L"<!doctype html>\n<meta http-equiv=content-type content=\"text/html; charset=UTF-8\">\n<title></title>\n";
const LT::LFont kArial10(L"Arial", 10, false, false);

// What the context wrote after the header.
std::wstring Body(LHTML_DC& dc) { return dc.Output().substr(kHeader.size()); }

// The picture behind the first data: URL of the kind given in the text.
LT::LBitmap DataPicture(const std::wstring& html, const std::wstring& kind) {
  const std::wstring lead = L"data:" + kind + L";base64,";
  const size_t at = html.find(lead);
  // Without such a URL the caller gets an empty picture, so its check of the size fails.
  if (at == std::wstring::npos) return LT::LBitmap();
  const size_t start = at + lead.size();
  LT::LBitmap picture;
  // The data ends at the quote that closes the src attribute, a character base64 never contains.
  picture.LoadFromBase64(html.substr(start, html.find(L'"', start) - start));
  return picture;
}

// The search is the one of DataPicture, but the decoded bytes come back as text, for pictures
// embedded as SVG.
std::string DataText(const std::wstring& html, const std::wstring& kind) {
  const std::wstring lead = L"data:" + kind + L";base64,";
  const size_t at = html.find(lead);
  if (at == std::wstring::npos) return "";
  const size_t start = at + lead.size();
  const std::vector<uint8_t> bytes = LT::Base64Decode(html.substr(start, html.find(L'"', start) - start));
  return std::string(bytes.begin(), bytes.end());
}

TEST(LHTML_DC, StartsWithTheDocumentHeader) {
  LHTML_DC dc;
  // The fixed length guards the constant itself, since Body cuts by it.
  EXPECT_EQ(kHeader.size(), 98u);
  EXPECT_EQ(dc.Output(), kHeader);
  dc.FillRect(1, 1, 2, 2);
  dc.BeginDocument();
  EXPECT_EQ(dc.Output(), kHeader);
  // The title is one line of plain text, whatever the report's name holds.
  dc.SetTitle(L"Two\nlines <b>");
  // The line break becomes a space and the angle brackets become references, so the name cannot
  // end the title element.
  EXPECT_NE(dc.Output().find(L"<title>Two lines &lt;b&gt;</title>\n"), std::wstring::npos);
}

TEST(LHTML_DC, TextsAreAbsoluteDivs) {
  // A centred text is placed at 50% and carries its x as a margin, otherwise x is the left edge
  // itself. Black adds no color to the style, but a default-constructed colour is not taken for
  // black and is written as #000000.
  struct Case {
    bool centre;
    LT::LColor color;
    const wchar_t* want;
  } cases[] = {
      {true, LT::GetBlackColor(),
       L"<div style=\"white-space:nowrap;font-family:Arial;font-size:10px;position: absolute;left: 50%;"
       L"margin-left:10px;top:20px;\">a&lt;b<BR>c</div>\n"},
      {false, LT::GetBlackColor(),
       L"<div style=\"white-space:nowrap;font-family:Arial;font-size:10px;position: absolute;left:10px;"
       L"top:20px;\">a&lt;b<BR>c</div>\n"},
      {false, LT::GetRedColor(),
       L"<div style=\"white-space:nowrap;font-family:Arial;font-size:10px;position: absolute;left:10px;"
       L"top:20px;color:#FF0000;\">a&lt;b<BR>c</div>\n"},
      {false, LT::LColor(),
       L"<div style=\"white-space:nowrap;font-family:Arial;font-size:10px;position: absolute;left:10px;"
       L"top:20px;color:#000000;\">a&lt;b<BR>c</div>\n"},
  };
  for (const Case& c : cases) {
    LHTML_DC dc;
    dc.SetCenterHorizontally(c.centre);
    dc.SetFont(kArial10);
    dc.SetTextColor(c.color);
    dc.DrawText(L"a<b\nc", 10, 20);
    EXPECT_EQ(Body(dc), c.want);
  }
}

TEST(LHTML_DC, FontStylesAndAFamilyThatCannotBreakOut) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  LT::LFont font(L"Times New Roman", 12, true, true);
  font.underline = font.strikeout = true;
  dc.SetFont(font);
  dc.DrawText(L"x", 0, 0);
  EXPECT_EQ(Body(dc),
            L"<div style=\"white-space:nowrap;font-family:Times New Roman;font-size:12px;font-style:italic;"
            L"font-weight:bold;text-decoration:underline line-through;position: absolute;left:0px;top:0px;\">"
            L"x</div>\n");

  dc.BeginDocument();
  // The quotes in this family would end the style attribute and the semicolon its declaration.
  // Each such character is written as a CSS escape instead: a backslash, the hex code and a space,
  // so a quote becomes \22 and the space.
  dc.SetFont(LT::LFont(L"Evil\" onmouseover=\"alert(1)\";x:<b>", 12, false, false));
  dc.DrawText(L"x", 0, 0);
  const std::wstring body = Body(dc);
  EXPECT_EQ(body.find(L"onmouseover=\""), std::wstring::npos) << std::string(body.begin(), body.end());
  // Not installed: the face drawn in its place follows, and the generic name fontconfig gives it.
  EXPECT_NE(body.find(L"font-family:Evil\\22  onmouseover\\3D \\22 alert\\28 1\\29 \\22 \\3B x\\3A \\3C b\\3E ,"),
            std::wstring::npos);
  EXPECT_NE(body.find(L",sans-serif;font-size:12px;"), std::wstring::npos);
}

// Turning angles add up; the angle is written with a point whatever the locale.
TEST(LHTML_DC, RotationsAddUpAndUseAPoint) {
  ZR_WITH_LOCALE(guard, zrtest::kCommaLocale);
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.SetFont(kArial10);
  dc.SetRotation(LT::LPoint(50, 60), 30);
  dc.SetRotation(LT::LPoint(50, 60), 30);
  dc.DrawText(L"t", 10, 20);
  // The transform's origin counts from the element's own corner, not from the page: 50 - 10 = 40
  // and 60 - 20 = 40. The angle is 30 + 30.
  EXPECT_NE(Body(dc).find(L"top:20px;transform-origin: 40px 40px;transform: rotate(60.000000deg);\">"),
            std::wstring::npos);
  // This brings the sum back to 0, and an angle of 0 writes no transform.
  dc.SetRotation(LT::LPoint(50, 60), -60);
  dc.BeginDocument();
  dc.DrawText(L"t", 10, 20);
  EXPECT_EQ(Body(dc).find(L"transform"), std::wstring::npos);
}

TEST(LHTML_DC, TextsAreCutAtTheClip) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.Clip(0, 0, 100, 50);
  // The text gets a box that reaches from its corner to the edge of the clip: 100 - 10 = 90 wide
  // and 50 - 20 = 30 high.
  dc.DrawText(L"in", 10, 20);
  // A text that starts outside the clip is still written, but with an empty clip rectangle that
  // hides it.
  dc.DrawText(L"out", 200, 20);
  dc.Unclip();
  dc.DrawText(L"free", 200, 20);
  const std::wstring body = Body(dc);
  EXPECT_NE(body.find(L"top:20px;width:90px;height:30px;overflow:hidden;\">in<"), std::wstring::npos);
  EXPECT_NE(body.find(L"top:20px;clip:rect(0,0,0,0);\">out<"), std::wstring::npos);
  EXPECT_NE(body.find(L"top:20px;\">free<"), std::wstring::npos);
}

// The clip is kept with the origin added: texts, points and pictures are tested where they
// are drawn, origin included, so an origin does not cut away what lies inside the clip.
TEST(LHTML_DC, ClipAndElementsShareTheOriginsSpace) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.SetOrigin(100, 50);
  dc.Clip(10, 10, 50, 50);  // 110..160 x 60..110 on the page
  // The corner is at 100 + 20 = 120 and 50 + 20 = 70, and the clip leaves 160 - 120 = 40 and 110 -
  // 70 = 40 from there. Compared without the origin, the corner (20, 20) would lie outside the
  // clip and the text would be hidden.
  dc.DrawText(L"t", 20, 20);
  dc.DrawPoint(20, 20);
  LT::LBitmap picture(8, 8, true);
  dc.DrawImage(picture, 20, 20);
  const std::wstring body = Body(dc);
  EXPECT_NE(body.find(L"left:120px;top:70px;width:40px;height:40px;overflow:hidden;\">t<"), std::wstring::npos);
  EXPECT_NE(body.find(L"left:120px;top:70px;width:1px;height:1px;overflow:hidden;background:"), std::wstring::npos);
  // For a picture the edges of the clip count from its own corner. At 40 by 40 they exceed its 8
  // by 8 pixels, so it shows whole.
  EXPECT_NE(body.find(L"left:120px;top:70px;clip:rect(0px,40px,40px,0px);\"  src=\"data:image/png"),
            std::wstring::npos);
  // The empty rectangle marks an element taken to be outside the clip; none of the three may have
  // it.
  EXPECT_EQ(body.find(L"clip:rect(0,0,0,0)"), std::wstring::npos);
}

TEST(LHTML_DC, LabelAttributesGoOnTheFirstLineOnly) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.SetFont(kArial10);
  // Each line becomes a div of its own. An id repeated on all three would no longer be unique in
  // the document.
  dc.DrawLabelWithAttrs(L"one\ntwo\nthree", LT::LRect(0, 0, 200, 200), LT::I_LDC::kCenter, 1.0f, L"id=\"l1\"");
  const std::wstring body = Body(dc);
  EXPECT_NE(body.find(L"align=\"center\" id=\"l1\">one</div>"), std::wstring::npos);
  EXPECT_NE(body.find(L"align=\"center\">two</div>"), std::wstring::npos);
  EXPECT_NE(body.find(L"align=\"center\">three</div>"), std::wstring::npos);
  // The first and the last occurrence are the same, so the attribute appears exactly once.
  EXPECT_EQ(body.find(L"id=\"l1\""), body.rfind(L"id=\"l1\""));
  EXPECT_NE(body.find(L"<div style=\"white-space:nowrap;width:200px;font-family:Arial;"), std::wstring::npos);

  dc.BeginDocument();
  // A label aligned to the left gets no align attribute; its text is cut at the box instead.
  dc.DrawLabelWithAttrs(L"left", LT::LRect(5, 5, 200, 200), LT::I_LDC::kLeft, 1.0f, L"id=\"l2\"");
  EXPECT_NE(Body(dc).find(L"left:5px;top:5px;width:201px;height:200px;overflow:hidden;\" id=\"l2\">left</div>"),
            std::wstring::npos);
}

TEST(LHTML_DC, PagesStackDownwards) {
  LHTML_DC dc;
  // The first page moves down by the height alone, 100, and later ones by height and gap, 100 + 20
  // = 120.
  dc.SetPaperSize(LT::LSize(80, 100));
  dc.SetPageGap(20);
  int32_t offsets[3];
  for (int32_t& o : offsets) {
    dc.NewPage();
    o = dc.GetPageOffset();
  }
  EXPECT_EQ(offsets[0], 100);
  EXPECT_EQ(offsets[1], 220);
  EXPECT_EQ(offsets[2], 340);
  dc.DrawPoint(0, 5);
  // Centring is still on, so x counts from the middle of the page: 0 - 80 / 2 = -40. The y adds
  // the offset of the third page: 340 + 5 = 345.
  EXPECT_NE(Body(dc).find(L"margin-left:-40px;top:345px;"), std::wstring::npos);
}

TEST(LHTML_DC, BoxesAndPoints) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.SetBrush(LT::LBrush(LT::LColor(0x12, 0x34, 0x56)));
  dc.FillRectWithAttrs(1, 2, 3, 4, L"id=\"b\"");
  // Unlike on the cairo context, a brush without fill still writes its box here, with a
  // transparent background.
  dc.SetBrush(LT::GetEmptyBrush());
  // The radius leaves no trace in the HTML: the expected box has square corners.
  dc.FillRoundRect(1, 2, 3, 4, 9.0);
  // The gradient is written as a plain box in its first colour. The brush it needs for this must
  // not stay selected.
  dc.FillGradient(LT::LRect(1, 2, 3, 4), LT::GetRedColor(), LT::GetWhiteColor(), 1);
  EXPECT_TRUE(dc.GetBrush().IsNoFill());
  dc.SetPen(LT::LPen(LT::LColor(0, 0xFF, 0), 1, 0));
  // A point takes the pen's colour here, while the cairo context gives it the brush's.
  dc.DrawPoint(7, 8);
  EXPECT_EQ(Body(dc),
            L"<div style=\"position: absolute;left:1px;top:2px;background:#123456;width:3px;height:4px;\" id=\"b\">"
            L"</div>\n"
            L"<div style=\"position: absolute;left:1px;top:2px;background-color:transparent;width:3px;height:4px;\">"
            L"</div>\n"
            L"<div style=\"position: absolute;left:1px;top:2px;background:#FF0000;width:3px;height:4px;\"></div>\n"
            L"<div style=\"position: absolute;left:7px;top:8px;background:#00FF00;width:1px;height:1px;\"></div>\n");
}

TEST(LHTML_DC, PicturesAsPng) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  LT::LBitmap picture(6, 4, true);
  dc.DrawImage(LT::LBitmap(), 0, 0);
  // A picture without pixels writes no element at all.
  EXPECT_EQ(Body(dc), L"");
  dc.DrawImage(picture, 3, 5);
  std::wstring body = Body(dc);
  // Searching backwards from position 0 can match at the very start alone, so this tests how the
  // text begins.
  EXPECT_EQ(body.rfind(L"<img style=\"position: absolute;left:3px;top:5px;\"  src=\"data:image/png;base64,", 0), 0u);
  EXPECT_EQ(DataPicture(body, L"image/png").GetWidth(), 6);

  dc.BeginDocument();
  // The scale applies to place and size alike: 3, 5 becomes 6, 10 and the 6 x 4 pixels become 12 x
  // 8. Without a scale, as above, no width and height are written.
  dc.SetScale(2, 2);
  dc.DrawImageWithAttrs(picture, 3, 5, L"alt=\"p\"");
  body = Body(dc);
  EXPECT_EQ(body.rfind(L"<img style=\"position: absolute;left:6px;top:10px;width:12px;height:8px;\" alt=\"p\"  src=", 0),
            0u);
}

TEST(LHTML_DC, PicturesOfSvgKeepTheirDocument) {
  const LT::LBitmap picture =
      LT::LoadSVG("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\" viewBox=\"0 0 2 1\" "
                  "preserveAspectRatio=\"xMidYMid\" id=\"s\"><rect width=\"2\" height=\"1\" fill=\"red\"/></svg>");
  // The checks below need a picture that was really rendered, so the test stops here if it was
  // not.
  ASSERT_NE(picture.GetSurface(), nullptr);
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.DrawImageWithAttrs(picture, 1, 2, L"alt=\"s\"");
  std::wstring body = Body(dc);
  EXPECT_EQ(body.rfind(L"<img style=\"position: absolute;left:1px;top:2px;\" alt=\"s\"  src=\"data:image/svg+xml;", 0), 0u);
  std::string svg = DataText(body, L"image/svg+xml");
  EXPECT_NE(svg.find("width=\"20\" height=\"10\""), std::string::npos) << svg;
  // The root's own viewBox and preserveAspectRatio are replaced. The viewBox becomes the picture's
  // size in pixels, and none lets the two axes stretch independently.
  EXPECT_NE(svg.find("id=\"s\" viewBox=\"0 0 20 10\" preserveAspectRatio=\"none\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<rect"), std::string::npos);

  dc.BeginDocument();
  // The factors differ on purpose: 20 * 2 = 40 wide and 10 * 3 = 30 high, while the viewBox keeps
  // the unscaled 20 by 10.
  dc.SetScale(2, 3);
  dc.DrawImage(picture, 1, 2);
  svg = DataText(Body(dc), L"image/svg+xml");
  EXPECT_NE(svg.find("id=\"s\" height=\"30\" width=\"40\" viewBox=\"0 0 20 10\""), std::string::npos) << svg;
}

// The SVG form takes a strict parse; a text that fails it gives the PNG form instead, never
// an error that would end the whole export.
TEST(SizedSvgText, RefusesWhatAStrictParseRefuses) {
  std::string out;
  // The root element is never closed here; on the next line the text is well formed but its root
  // is not svg.
  EXPECT_FALSE(LT::SizedSvgText("<svg width='2'><rect/>", 2, 2, 1, 1, out));
  EXPECT_FALSE(LT::SizedSvgText("<html/>", 2, 2, 1, 1, out));
  EXPECT_TRUE(LT::SizedSvgText("<svg width='2'/>", 2, 2, 1, 1, out));
  // A root without a viewBox gets one, made from the size passed in.
  EXPECT_NE(out.find("viewBox=\"0 0 2 2\""), std::string::npos);
}

// Shapes CSS cannot draw become offscreen pictures: straight lines, and slanted lines and
// polygons as well, which would otherwise be lost.
TEST(LHTML_DC, ShapesArePicturesOfTheirBox) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.SetPen(LT::LPen(LT::GetBlackColor(), 1, 0));
  dc.DrawLine(0, 5, 10, 5);
  std::wstring body = Body(dc);
  EXPECT_EQ(body.rfind(L"<img style=\"position: absolute;left:0px;top:5px;\"  src=\"data:image/png", 0), 0u);
  LT::LBitmap line = DataPicture(body, L"image/png");
  // Both end points belong to the line, so x from 0 to 10 gives 11 pixels.
  EXPECT_EQ(line.GetWidth(), 11);
  EXPECT_EQ(line.GetHeight(), 1);

  // Boxes of lines and polygons include their last coordinate: x from 5 to 25 gives 25 - 5 + 1 =
  // 21, and y from 20 to 40 gives 21 as well. An ellipse keeps the size it was given. The first
  // line runs backwards, from (10, 10) to (0, 0), and must still be placed at the smaller corner.
  struct Shape {
    void (*draw)(LHTML_DC&);
    int x, y, w, h;
  } shapes[] = {
      {[](LHTML_DC& d) { d.DrawLine(10, 10, 0, 0); }, 0, 0, 11, 11},
      {[](LHTML_DC& d) { d.DrawPolygon({{5, 20}, {25, 20}, {15, 40}}); }, 5, 20, 21, 21},
      {[](LHTML_DC& d) { d.FillPolygon({{5, 20}, {25, 20}, {15, 40}}); }, 5, 20, 21, 21},
      {[](LHTML_DC& d) { d.DrawEllipse(3, 4, 20, 10); }, 3, 4, 20, 10},
      {[](LHTML_DC& d) { d.FillEllipse(3, 4, 20, 10); }, 3, 4, 20, 10},
  };
  for (const Shape& s : shapes) {
    dc.BeginDocument();
    s.draw(dc);
    body = Body(dc);
    // The place is the top left corner of the shape's box, whichever point it was drawn from.
    const std::wstring place = L"left:" + std::to_wstring(s.x) + L"px;top:" + std::to_wstring(s.y) + L"px;";
    EXPECT_NE(body.find(place), std::wstring::npos) << std::string(body.begin(), body.begin() + 80);
    const LT::LBitmap picture = DataPicture(body, L"image/png");
    EXPECT_EQ(picture.GetWidth(), s.w);
    EXPECT_EQ(picture.GetHeight(), s.h);
  }

  dc.BeginDocument();
  // Two points enclose no polygon and an ellipse of width 0 has no box to paint, so neither writes
  // an element.
  dc.DrawPolygon({{1, 1}, {2, 2}});
  dc.DrawEllipse(0, 0, 0, 5);
  EXPECT_EQ(Body(dc), L"");
}

TEST(LHTML_DC, RectangleOutlinesAreFourLines) {
  LHTML_DC dc;
  dc.DrawRect(0, 0, 10, 5);
  size_t pictures = 0;
  // Each search starts one character after the last hit, so every picture is counted once.
  for (size_t at = dc.Output().find(L"<img"); at != std::wstring::npos; at = dc.Output().find(L"<img", at + 1)) {
    ++pictures;
  }
  EXPECT_EQ(pictures, 4u);
}

TEST(LHTML_DC, EmbeddedHtmlIsAnIframe) {
  LHTML_DC dc;
  dc.SetCenterHorizontally(false);
  dc.SetFont(kArial10);
  // Place and size are doubled, to 2, 4 and 60 x 80, but the font inside the frame keeps its 10px.
  dc.SetScale(2, 2);
  dc.DrawHTML(L"<p title=\"a\">é</p>", LT::LRect(1, 2, 30, 40));
  EXPECT_EQ(Body(dc),
            L"<iframe frameborder=\"0\" style=\"position: absolute;left:2px;top:4px;\" width=\"60px\" height=\"80px\"\n"
            L" sandbox=\"allow-popups allow-popups-to-escape-sandbox allow-top-navigation-by-user-activation\""
            L" srcdoc=\"&lt;style&gt;html {font-family:Arial;font-size:10px;}&#10;body {margin:0px;}&#10;&lt;/style&gt;"
            L"&#10;&lt;base target=&quot;_top&quot;&gt;"
            L"&#10;&lt;p title=&quot;a&quot;&gt;&#233;&lt;/p&gt;\"></iframe>\n");
}

TEST(HtmlEscape, TextAndAttributeForms) {
  // In text a newline becomes a line break element, while a carriage return passes through
  // unchanged.
  EXPECT_EQ(LT::EscapeHtmlText(L"a&b 'c' \"d\" <e>\nf\r"), L"a&amp;b &apos;c&apos; &quot;d&quot; &lt;e&gt;<BR>f\r");
  EXPECT_EQ(LT::EscapeHtmlAttribute(L"Ab 09"), L"Ab 09");
  // In an attribute, characters beyond ASCII and controls such as the tab become decimal
  // references: hex E9 is 233.
  EXPECT_EQ(LT::EscapeHtmlAttribute(L"\x00E9\t"), L"&#233;&#9;");
  // One reference per code point, also beyond the Basic Multilingual Plane.
  EXPECT_EQ(LT::EscapeHtmlAttribute(L"\U0001F600"), L"&#128512;");
  // Letters, also those beyond ASCII, digits, spaces, hyphens and underscores inside a word stay
  // as they are.
  EXPECT_EQ(LT::CssFontFamily(L"Noto Sans-CJK_1 \x00E9"), L"Noto Sans-CJK_1 \x00E9");
  // A word may not start with a digit or '-' in a CSS name.
  EXPECT_EQ(LT::CssFontFamily(L"3 of 9 -x"), L"\\33  of \\39  \\2D x");
  // A text ends at a 0 character, as drawn elsewhere; controls that draw nothing are left out.
  EXPECT_EQ(LT::EscapeHtmlText(std::wstring(L"a\x01\x1B\x7F\x85\tb\0c", 9)), L"a\tb");
}

}  // namespace

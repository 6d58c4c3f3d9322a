/*
 * Checks the markup that controls write to an HTML context, above all where the link's anchor
 * opens and closes and which element carries the id. Html() draws one control into a new context
 * and returns just what the control added, and the tests then compare the positions and counts of
 * tags in that text. A link may hold macros, which are resolved while drawing, with or without an
 * instance.
 */
#include <gtest/gtest.h>

#include "LT/draw/LHTML_DC.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "controls/Label.h"
#include "controls/Picture.h"
#include "controls/Rect.h"
#include "controls/Shape.h"
#include "support/MemoryCursor.h"

namespace {

using namespace zrtest;

// What the control adds to the document of a new HTML context.
std::wstring Html(ZControl& control, ZControlInstance* p, const LT::LRect& rect, std::wstring* problem = nullptr) {
  LT::LHTML_DC html;
  // A new context already holds the start of a document; its length is taken before drawing so
  // that it can be cut off, which lets tests check what the control's own output begins with.
  const size_t header = html.Output().size();
  const std::wstring result = control.Draw(html, rect, p);
  if (problem) *problem = result;
  return html.Output().substr(header);
}

size_t Count(const std::wstring& text, const std::wstring& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(HtmlDrawing, TextControlWithALinkHasTwoAnchorsAndItsFrameOutside) {
  FakeControlReport report;
  ZControl_Label label(&report, Props({{L"size", Text(L"40;12")}, {L"label", Text(L"A text far too long for its box")},
                                      {L"link", Text(L"p$(page).html")}, {L"id", Text(L"x1")}, {L"^border", Int(1)}}));
  // The page number is set before the control is placed and drawn, so $(page) in the link gives
  // p3.html.
  report.page = 3;
  InstancePtr p = MakeInstance(label);
  label.Place(p.get());
  std::wstring problem;
  const std::wstring html = Html(label, p.get(), LT::LRect(10, 20, 40, 12), &problem);
  EXPECT_EQ(problem, L"");  // the browser lays the text out
  // The frame is written outside the link, which splits the output: one anchor closes before the
  // frame's side and a second opens after it. Both must lead to the same page.
  EXPECT_EQ(Count(html, L"<a href=\"p3.html\">"), 2u);
  EXPECT_EQ(Count(html, L"</a>"), 2u);
  const size_t firstClose = html.find(L"</a>");
  const size_t frame = html.find(L"background:#000000;width:1px");
  const size_t second = html.find(L"<a href", firstClose);
  EXPECT_TRUE(firstClose < frame && frame < second) << "the frame lies between the anchors";
  EXPECT_NE(html.find(L"id=\"x1\">A text"), std::wstring::npos);

  // The same control elsewhere writes no anchor and reports the overflow.
  EXPECT_EQ(DrawnRecords(label, p.get(), LT::LRect(10, 20, 40, 12), &problem).back().find(L"<a"), std::wstring::npos);
  // A context that isn't HTML has to fit the text into 40 by 12 itself, so here the problem is
  // returned.
  EXPECT_EQ(problem, L"text too big");
}

TEST(HtmlDrawing, LinkFromRecordDataIsEscaped) {
  FakeControlReport report;
  fbl::smart_ptr<MemoryCursor> cursor(new MemoryCursor);
  // The quote in the value would end the href attribute and start a new one if it were written as
  // it is.
  cursor->Column(L"url", fbl::kTypeString).Row({TextValue(L"x\" onclick=\"steal()")});
  report.cursor = cursor;
  ZControl_Rect rect(&report, Props({{L"link", Text(L"$F(url)")}, {L"id", Text(L"r1")}, {L"transparent", Bool(false)}}));
  const std::wstring html = Html(rect, nullptr, LT::LRect(10, 20, 100, 20));
  // The word onclick may still occur, but not followed by a real quote; each quote of the value
  // has to arrive as &quot; inside href.
  EXPECT_EQ(html.find(L"onclick=\""), std::wstring::npos);
  EXPECT_NE(html.find(L"<a href=\"x&quot; onclick=&quot;steal()\">"), std::wstring::npos);
}

TEST(HtmlDrawing, RectangleAnchorsItsFillWithItsAttributes) {
  FakeControlReport report;
  ZControl_Rect rect(&report, Props({{L"link", Text(L"r.html")}, {L"id", Text(L"r1")}, {L"transparent", Bool(false)}}));
  const std::wstring html = Html(rect, nullptr, LT::LRect(10, 20, 100, 20));
  // rfind with position 0 looks at the very start only, so this means "begins with".
  ASSERT_EQ(html.rfind(L"<a href=\"r.html\"><div ", 0), 0u);
  const size_t close = html.find(L"</a>");
  EXPECT_EQ(Count(html.substr(0, close), L"<div"), 1u);  // the fill; the four bands follow the anchor
  EXPECT_NE(html.substr(0, close).find(L"id=\"r1\""), std::wstring::npos);
  EXPECT_EQ(Count(html.substr(close), L"<div"), 4u);

  // An id alone makes no anchor; that takes a link.
  ZControl_Rect plain(&report, Props({{L"id", Text(L"r2")}}));
  EXPECT_EQ(Html(plain, nullptr, LT::LRect(10, 20, 100, 20)).find(L"<a"), std::wstring::npos);
}

TEST(HtmlDrawing, PicturesCarryTheirAttributesInsideTheAnchor) {
  FakeControlReport report;
  std::wstring picture;
  SolidPicture(4, 4, 0xFF0000).ToBase64PNG(picture);
  ZControl_Picture shown(&report, Props({{L"link", Text(L"q.html")}, {L"id", Text(L"p1")},
                                         {L"picture", LT::LSceneProperty(picture)}}));
  InstancePtr p = MakeInstance(shown);
  const std::wstring html = Html(shown, p.get(), LT::LRect(10, 20, 100, 20));
  const size_t image = html.find(L"<img ");
  ASSERT_NE(image, std::wstring::npos);
  // The anchor's tag is 17 characters long, so its start + 17 = image means that the img follows
  // it directly, with nothing between them.
  EXPECT_EQ(html.rfind(L"<a href=\"q.html\">", image) + 17, image);
  EXPECT_NE(html.find(L"id=\"p1\"", image), std::wstring::npos);

  ZControl_Picture none(&report, Props({{L"id", Text(L"p2")}}));
  InstancePtr q = MakeInstance(none);
  // Without a picture the control writes a div with the text None, and this is what carries the
  // id.
  const std::wstring placeholder = Html(none, q.get(), LT::LRect(10, 20, 100, 20));
  EXPECT_NE(placeholder.find(L"id=\"p2\">None</div>"), std::wstring::npos);
  EXPECT_EQ(placeholder.find(L"<a"), std::wstring::npos);

  ZControl_Shape shape(&report, Props({{L"link", Text(L"s.html")}}));
  // The shape also goes out as an img, and its anchor comes first in the output.
  const std::wstring arrow = Html(shape, nullptr, LT::LRect(10, 20, 30, 20));
  EXPECT_EQ(arrow.rfind(L"<a href=\"s.html\"><img ", 0), 0u);
}

}  // namespace

/*
 * Checks what an HTMLContainer answers while litehtml lays out a page: fonts, text widths, changes
 * of case, picture sizes, media features, language and table spans. Fonts travel as integer
 * handles: create_font returns one, the text calls take it, and the test gives it back with
 * delete_font. After odd sizes and broken text cairo's status is checked too, because an error in
 * a context stays there. CornerShare is plain arithmetic and needs no container.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HtmlTestSupport.h"
#include "LT/draw/LFont.h"

namespace {

using zrtest::FixedHtmlResources;
using zrtest::HtmlCanvas;

// The handle is the address of the LFont itself, so the reference is good only until delete_font.
LT::LFont& FontOf(litehtml::uint_ptr handle) { return *reinterpret_cast<LT::LFont*>(handle); }

class HtmlContainerTest : public ::testing::Test {
 protected:
  // Declared ahead of the container, which is built from the canvas's context and from the
  // resources.
  HtmlCanvas canvas{200, 100};
  FixedHtmlResources resources;
  zhtml::HTMLContainer container{resources, 200, 100, canvas.cr};
};

TEST_F(HtmlContainerTest, FontsFromTheFirstFamilyWithWeightAndDecoration) {
  // The first family counts, without its quotes or surrounding spaces, and an empty list falls
  // back to Times New Roman. The weights 549 and 550 stand on either side of the step to bold.
  // Decoration 1 underlines, while 2 | 4 strikes out without underlining.
  const struct {
    const char* faces;
    int size, weight;
    unsigned decoration;
    const wchar_t* family;
    bool bold, underline, strikeout;
  } cases[] = {
      {"Arial, Helvetica", 12, 400, 0, L"Arial", false, false, false},
      {"", 12, 400, 0, L"Times New Roman", false, false, false},
      {"\"Liberation Serif\", serif", 12, 549, 1, L"Liberation Serif", false, true, false},
      {" Courier New ", 12, 550, 2 | 4, L"Courier New", true, false, true},
      {"Sans", 0, 400, 0, L"Sans", false, false, false},  // size 0 would break cairo's matrix
  };
  for (const auto& c : cases) {
    litehtml::font_metrics fm;
    const litehtml::uint_ptr handle =
        container.create_font(c.faces, c.size, c.weight, litehtml::fontStyleNormal, c.decoration, &fm);
    const LT::LFont& font = FontOf(handle);
    EXPECT_EQ(font.family, c.family) << c.faces;
    EXPECT_EQ(font.bold, c.bold) << c.faces;
    EXPECT_EQ(font.underline, c.underline) << c.faces;
    EXPECT_EQ(font.strikeout, c.strikeout) << c.faces;
    EXPECT_GE(font.size, 1);
    // The height must be a whole number even where litehtml's type could hold a fraction.
    EXPECT_EQ(fm.height, static_cast<int>(fm.height));
    if (c.size > 0) {  // a 1-pixel font rises less than a pixel
      EXPECT_GT(fm.ascent, 0) << c.faces;
    }
    container.delete_font(handle);
  }
  EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
}

TEST_F(HtmlContainerTest, TextWidthOfASpaceIsItsAdvance) {
  const litehtml::uint_ptr font = container.create_font("Liberation Sans", 20, 400, litehtml::fontStyleNormal, 0, nullptr);
  cairo_text_extents_t space, ab;
  // Every output measures unhinted advances, as the vector surfaces draw them.
  cairo_font_options_t* unhinted = cairo_font_options_create();
  // These options go onto the test's own context, so that the extents measured below are
  // comparable with the container's.
  cairo_font_options_set_hint_metrics(unhinted, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(canvas.cr, unhinted);
  cairo_font_options_destroy(unhinted);
  cairo_select_font_face(canvas.cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(canvas.cr, 20);
  cairo_text_extents(canvas.cr, " ", &space);
  cairo_text_extents(canvas.cr, "ab", &ab);
  // A space has no ink, so measured like the word below it would be 0 wide and words would run
  // together. Its advance is used instead; adding 0.5 before the cast rounds to the nearest pixel.
  EXPECT_EQ(container.text_width(" ", font), static_cast<int>(space.x_advance + 0.5));
  // Other text is measured from the origin to the right edge of its ink, which is the bearing plus
  // the width, not the advance.
  EXPECT_EQ(container.text_width("ab", font), static_cast<int>(ab.x_bearing + ab.width + 0.5));
  container.delete_font(font);
}

// A family that is no valid UTF-8 would put the page's cairo context in error for good.
TEST_F(HtmlContainerTest, InvalidTextAndFamiliesLeaveCairoWorking) {
  // The byte 0xFF does not occur in UTF-8 at all, so this name cannot be passed to cairo as it is.
  const litehtml::uint_ptr font = container.create_font("\xff\xfe bad", 14, 400, litehtml::fontStyleItalic, 1, nullptr);
  litehtml::web_color black(0, 0, 0);
  litehtml::position pos;
  pos.x = 10, pos.y = 10, pos.width = 100, pos.height = 20;
  // 0xC3 announces a second byte, but 0x28 is a plain parenthesis. The text around the broken
  // bytes must still be drawn, which the ink count at the end confirms.
  container.draw_text(canvas.hdc(), "ok \xc3\x28 \xff text", font, black, pos);
  // The first two bytes of a three-byte character: the text ends in the middle of it.
  EXPECT_GT(container.text_width("\xe2\x82", font), -1);
  container.delete_font(font);
  EXPECT_EQ(cairo_status(canvas.cr), CAIRO_STATUS_SUCCESS);
  EXPECT_GT(canvas.Inked(10, 10, 110, 32), 0);
}

TEST_F(HtmlContainerTest, CaseTransformsWholeCharacters) {
  // Capitalising also lowers the rest of the word, and a first letter of two bytes is changed as
  // one character. The sharp s has no single capital in the simple mapping and stays. The literal
  // is split after \x9f because the e that follows would be read as another hex digit.
  const struct {
    const char* in;
    litehtml::text_transform tt;
    const char* out;
  } cases[] = {
      {"\xc3\xa9MILE", litehtml::text_transform_capitalize, "\xc3\x89mile"},
      {"stra\xc3\x9f" "e", litehtml::text_transform_uppercase, "STRA\xc3\x9f" "E"},
      {"\xc3\x89T\xc3\x89", litehtml::text_transform_lowercase, "\xc3\xa9t\xc3\xa9"},
      {"Mixed", litehtml::text_transform_none, "Mixed"},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    container.transform_text(text, c.tt);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

TEST_F(HtmlContainerTest, PicturesAreLoadedOnceAndUnknownOnesHaveNoSize) {
  resources.picture = LT::LBitmap(7, 5, true);
  litehtml::size size;
  // Asked before the picture is loaded, so the size is zero although the resources could supply
  // it.
  container.get_image_size("a.png", nullptr, size);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
  container.load_image("a.png", nullptr, false);
  // A null and an empty base address mean the same picture, so the count of loads stays at 1.
  container.load_image("a.png", "", false);
  container.get_image_size("a.png", nullptr, size);
  EXPECT_EQ(resources.pictureLoads, 1);
  EXPECT_EQ(size.width, 7);
  EXPECT_EQ(size.height, 5);
}

TEST_F(HtmlContainerTest, PrintMediaAndEnglish) {
  litehtml::media_features media;
  container.get_media_features(media);
  EXPECT_EQ(media.type, litehtml::media_type_print);
  EXPECT_EQ(media.width, 200);
  EXPECT_EQ(media.resolution, 72);
  // Filled beforehand, so the test sees that the culture is actively emptied and not just left
  // alone.
  std::string language = "x", culture = "y";
  container.get_language(language, culture);
  EXPECT_EQ(language, "en");
  EXPECT_EQ(culture, "");
}

TEST_F(HtmlContainerTest, SpansAreCappedAndBudgeted) {
  // A span costs what it has beyond one column: this one takes 2 from the budget. Zero, negative
  // and unreadable values become 1 and cost nothing.
  EXPECT_EQ(container.TakeSpan("3"), 3);
  EXPECT_EQ(container.TakeSpan("0"), 1);
  EXPECT_EQ(container.TakeSpan("-7"), 1);
  EXPECT_EQ(container.TakeSpan("junk"), 1);
  // Too large for any integer type, yet it ends at the cap like other large spans.
  EXPECT_EQ(container.TakeSpan("99999999999999999999"), zhtml::HTMLContainer::kMaxSpan);
  int total = 0;
  // Ten spans ask for 99 extra columns each, 990 together, and get what the budget still holds.
  for (int i = 0; i < 10; ++i) total += container.TakeSpan("100") - 1;
  // The 2 comes from the span of 3 and the 99 from the capped one, so the extras handed out add up
  // exactly to the budget. After that even a span of 5 yields 1.
  EXPECT_EQ(total + 2 + 99, zhtml::HTMLContainer::kMaxExtraSpans);
  EXPECT_EQ(container.TakeSpan("5"), 1);
}

TEST(HtmlBorderCorners, WidthsShareTheCorner) {
  const double kDegree = 3.14159265358979323846 / 180;
  // The share of the right angle follows the widths: 90 * 1 / (1 + 3) = 22.5 degrees, and the
  // other way round 67.5. A side whose neighbour has no width gets the whole corner, and a side
  // without width gets none.
  EXPECT_NEAR(zhtml::CornerShare(1, 3) / kDegree, 22.5, 1e-9);
  EXPECT_NEAR(zhtml::CornerShare(3, 1) / kDegree, 67.5, 1e-9);
  EXPECT_NEAR(zhtml::CornerShare(2, 0) / kDegree, 90.0, 1e-9);
  EXPECT_EQ(zhtml::CornerShare(0, 4), 0.0);
}

}  // namespace

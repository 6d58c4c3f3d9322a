#pragma once

#include <cairo.h>
#include <litehtml/litehtml.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LT/image/LBitmap.h"

namespace zhtml {

// What the document container needs of its renderer: the default font and the reading of
// pictures and style sheets under the renderer's rules.
class I_HtmlResources {
 public:
  virtual int DefaultFontSize() const = 0;
  // UTF-8 with its terminator, or null for the built-in default family.
  virtual const char* DefaultFamily() const = 0;
  // The picture behind a resolved address; empty when there is none or it may not be read.
  virtual LT::LBitmap LoadPicture(const std::string& url) = 0;
  // The bytes of a style sheet; empty when there are none or they may not be read.
  virtual std::string ReadStyleSheet(const std::string& url) = 0;

 protected:
  ~I_HtmlResources() = default;
};

// Where litehtml meets cairo: measuring text, loading pictures, and painting the boxes, texts
// and markers of a laid-out document. The document keeps the container for its whole life,
// so fonts and pictures stay valid until it is gone; drawing goes to the cairo context that
// each draw call names, so one layout can be painted into any number of targets.
//
// cairo's error states are permanent: a context in error draws nothing more for the rest of
// the page. So nothing from the document reaches cairo unchecked: texts are made valid
// UTF-8, families go through the toolkit's font selection, coordinates and sizes are
// clamped, and shapes of zero size are not drawn at all.
class HTMLContainer final : public litehtml::document_container {
 public:
  // Coordinates beyond this are clamped: far beyond any page, well inside cairo's range.
  static constexpr int kMaxCoordinate = 1 << 22;
  static constexpr int kMaxFontSize = 2048;
  // Cells may span at most this many columns or rows, and the spans of one document add at
  // most this many columns and rows in all, so a table cannot make its grid huge.
  static constexpr int kMaxSpan = 100;
  static constexpr int kMaxExtraSpans = 500;

  // The measuring context is not owned; it must outlive the container.
  HTMLContainer(I_HtmlResources& resources, int clientWidth, int clientHeight, cairo_t* measuring);

  void set_base_url(const litehtml::tchar_t* base_url) override;
  const std::string& BaseURL() const { return mBaseURL; }
  void SetBaseURL(std::string url) { mBaseURL = std::move(url); }

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override { return pt; }
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
  void set_cursor(const litehtml::tchar_t*) override {}
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radii, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  // The address resolved against the given base, else the container's.
  std::string MakeURL(const char* source, const char* base) const;
  // A span attribute's value as it may be used; counts against the document's spans.
  int TakeSpan(const char* value);

 private:
  struct ClipBox {
    litehtml::position box;
    litehtml::border_radiuses radii;
  };

  // Both after a cairo_save of the caller.
  void ApplyClip(cairo_t* cr) const;
  static void RoundedRectangle(cairo_t* cr, const litehtml::position& box, const litehtml::border_radiuses& radii);
  static void SetColor(cairo_t* cr, const litehtml::web_color& color);
  void DrawImage(cairo_t* cr, const LT::LBitmap& picture, int x, int y, int width, int height) const;
  // A loaded picture with pixels, else null.
  const LT::LBitmap* FindPicture(const std::string& url) const;
  void DrawSide(cairo_t* cr, int side, const litehtml::borders& borders, const litehtml::position& box) const;

  I_HtmlResources& mResources;
  std::string mBaseURL;
  std::vector<ClipBox> mClips;
  cairo_t* mMeasuring;
  int mClientWidth;
  int mClientHeight;
  std::map<std::string, LT::LBitmap> mImages;
  int mExtraSpans = 0;
};

// The angle of a rounded corner that a border side owns: the corner's quarter turn shared in
// proportion to the widths of the two sides that meet there.
double CornerShare(int ownWidth, int adjacentWidth);
// A coordinate or size from the document, clamped to what cairo and allocations can take.
int ClampCoordinate(int value);

}  // namespace zhtml

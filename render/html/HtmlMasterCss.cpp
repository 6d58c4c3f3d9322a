/*
 * Supplies the base style sheet as one string literal, which lives as long as the program, so the
 * caller has nothing to free. HtmlLayout hands it to litehtml once, when the first document is
 * made, and later documents share the parsed result. A change here therefore alters how blocks
 * measure and where they can be cut, not only how they look.
 */
#include "render/html/HtmlMasterCss.h"

namespace zhtml {

// Written for printed report blocks: the usual look of HTML without any page chrome. The
// layout engine knows no defaults of its own, so everything an element needs is here.
const char* MasterStyleSheet() {
  // Order matters where selectors weigh the same: table[border] and table[border="0"] both match a
  // table with border="0", and the second wins only because it stands later; the cell rules work
  // alike. Nested lists go by weight instead: ul ul ul names three elements against two in ul ul,
  // so third-level bullets are squares wherever the rule stands. An em in a margin counts the
  // element's own font size: at a default of 12, an h1 is 24 with margins of about 16. Cells
  // inherit the row groups' middle alignment through tr. Remarks written inside the literal become
  // part of the style sheet.
  return R"css(
html { display: block; position: relative; width: 100%; height: 100%; }
body { display: block; width: 100%; height: 100%; margin: 0; }
head, meta, title, link, style, script, option, template, input[type="hidden"] { display: none; }

address, article, aside, blockquote, center, dd, details, dir, div, dl, dt, fieldset,
figcaption, figure, footer, form, header, hgroup, main, menu, nav, ol, p, pre, section,
summary, ul, xmp, plaintext, listing { display: block; }

p { margin-top: 1em; margin-bottom: 1em; }
center { text-align: center; }
address, cite, dfn, em, i, var { font-style: italic; }
b, strong, th { font-weight: bold; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
a:link { color: #00f; text-decoration: underline; }

h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }

br { display: inline-block; }
br[clear="left"] { clear: left; }
br[clear="right"] { clear: right; }
br[clear="all"], br[clear="both"] { clear: both; }

img { display: inline-block; }
img[align="left"] { float: left; }
img[align="right"] { float: right; }

hr { display: block; border-style: inset; border-width: 1px; margin-top: 0.5em; margin-bottom: 0.5em;
     color: gray; }

table { display: table; border-collapse: separate; border-spacing: 2px; border-width: 0;
        border-style: outset; text-indent: 0; }
table[border] { border-width: 1px; border-style: solid; }
table[border="0"] { border-width: 0; border-style: none; }
table[border] td, table[border] th { border-width: 1px; border-style: solid; }
table[border="0"] td, table[border="0"] th { border-width: 0; border-style: none; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }

tt, code, kbd, samp, pre, xmp, plaintext, listing { font-family: monospace; }
pre, xmp, plaintext, listing { white-space: pre; margin-top: 1em; margin-bottom: 1em; }

ul, menu, dir, ol { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul, menu ul, dir ul { list-style-type: circle; }
ul ul ul, ul ol ul, ol ul ul, ol ol ul { list-style-type: square; }
ul ul, ul ol, ol ul, ol ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
dd { margin-left: 40px; }
blockquote { margin-top: 1em; margin-bottom: 1em; margin-left: 40px; margin-right: 40px; }

sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
small { font-size: smaller; }
big { font-size: larger; }
mark { background-color: yellow; color: black; }
)css";
}

}  // namespace zhtml

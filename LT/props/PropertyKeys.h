/*
 * Gives the property names as compile-time constants, so a mistyped key fails to compile instead
 * of quietly matching nothing. Each constant in the key namespace is spelled like its text, with
 * caret_ in place of a leading '^'. The views point at string literals, which live as long as the
 * program, and being inline they can be included in many source files and still have one
 * definition. A new constant does not enter the list behind All() by itself; it has to be added
 * there as well.
 */
#pragma once

#include <span>
#include <string_view>

// Every property name of controls, bands and reports, once. Compared exactly; a leading
// '^' is part of the name (those constants are spelled caret_...).
namespace LT::key {

// A view compares directly with a std::wstring, but making a std::wstring from it takes an
// explicit conversion, for example for a container keyed by std::wstring.
inline constexpr std::wstring_view action = L"action";
inline constexpr std::wstring_view align_horizontal = L"align_horizontal";
inline constexpr std::wstring_view align_vertical = L"align_vertical";
inline constexpr std::wstring_view back_color = L"back_color";
inline constexpr std::wstring_view before_page_header = L"before_page_header";
inline constexpr std::wstring_view border_color = L"border_color";
inline constexpr std::wstring_view border_radius = L"border_radius";
inline constexpr std::wstring_view border_size = L"border_size";
inline constexpr std::wstring_view border_style = L"border_style";
inline constexpr std::wstring_view can_grow = L"can_grow";
inline constexpr std::wstring_view evaluation_time = L"evaluation_time";
inline constexpr std::wstring_view flat = L"flat";
// The names do not stand in alphabetical order (font_style comes before font), so a binary search
// over them in this order would miss entries.
inline constexpr std::wstring_view font_style = L"font_style";
inline constexpr std::wstring_view font = L"font";
inline constexpr std::wstring_view fore_color = L"fore_color";
// A '^' cannot be part of a C++ identifier, hence the prefix. The character does count in the
// text: "^group" is six characters long, and a lookup of "group" does not find it.
inline constexpr std::wstring_view caret_group = L"^group";
// A different key from border further down; the two differ only in the '^'.
inline constexpr std::wstring_view caret_border = L"^border";
inline constexpr std::wstring_view iframe = L"iframe";
inline constexpr std::wstring_view icon = L"icon";
inline constexpr std::wstring_view bottom = L"bottom";
// Some of these short words, such as left, right, size and data, are names in namespace std too.
// Written as key::left they stay clear; with using directives for both namespaces an unqualified
// use can become ambiguous.
inline constexpr std::wstring_view left = L"left";
inline constexpr std::wstring_view right = L"right";
inline constexpr std::wstring_view top = L"top";
inline constexpr std::wstring_view indents = L"indents";
// One of four keys that are easily mixed up: label, labels, show_label and "^label" are all
// separate names.
inline constexpr std::wstring_view label = L"label";
inline constexpr std::wstring_view leading = L"leading";
inline constexpr std::wstring_view lines_interval = L"lines_interval";
inline constexpr std::wstring_view link = L"link";
inline constexpr std::wstring_view caret_lock = L"^lock";
inline constexpr std::wstring_view name = L"name";
inline constexpr std::wstring_view picture = L"picture";
// Not the same as position_type, just as size is not size_type; a comparison has to cover the
// whole name, not only its beginning.
inline constexpr std::wstring_view position = L"position";
inline constexpr std::wstring_view print = L"print";
inline constexpr std::wstring_view proportional = L"proportional";
// The plain name; "^query_text" is a key of its own.
inline constexpr std::wstring_view query = L"query";
inline constexpr std::wstring_view rotate = L"rotate";
inline constexpr std::wstring_view scale = L"scale";
inline constexpr std::wstring_view size = L"size";
inline constexpr std::wstring_view style = L"style";
inline constexpr std::wstring_view title = L"title";
inline constexpr std::wstring_view transparent = L"transparent";
inline constexpr std::wstring_view units = L"units";
inline constexpr std::wstring_view watermark = L"watermark";
inline constexpr std::wstring_view wrap_text = L"wrap_text";
inline constexpr std::wstring_view caret_level = L"^level";
inline constexpr std::wstring_view always_at_bottom = L"always_at_bottom";
inline constexpr std::wstring_view value = L"value";
inline constexpr std::wstring_view auto_size = L"auto_size";
inline constexpr std::wstring_view bar_width = L"bar_width";
inline constexpr std::wstring_view border = L"border";
// Begins with the whole of another key, checkmark, so a test for a common beginning would take one
// for the other.
inline constexpr std::wstring_view checkmark_empty = L"checkmark_empty";
inline constexpr std::wstring_view can_split = L"can_split";
inline constexpr std::wstring_view data = L"data";
inline constexpr std::wstring_view labels = L"labels";
inline constexpr std::wstring_view legend = L"legend";
inline constexpr std::wstring_view checkmark = L"checkmark";
// The column names share a beginning, but "column" alone is no key; the plural columns is.
inline constexpr std::wstring_view column_spacing = L"column_spacing";
inline constexpr std::wstring_view column_layout = L"column_layout";
inline constexpr std::wstring_view columns = L"columns";
inline constexpr std::wstring_view count_control_height = L"count_control_height";
inline constexpr std::wstring_view datasource = L"datasource";
inline constexpr std::wstring_view draw_border = L"draw_border";
inline constexpr std::wstring_view expression_engine = L"expression_engine";
inline constexpr std::wstring_view field = L"field";
inline constexpr std::wstring_view fit_in_page = L"fit_in_page";
inline constexpr std::wstring_view format = L"format";
inline constexpr std::wstring_view gutter_start_right = L"gutter_start_right";
inline constexpr std::wstring_view gutter_width = L"gutter_width";
inline constexpr std::wstring_view gnuplot = L"gnuplot";
// One letter more than "^group", and a separate key.
inline constexpr std::wstring_view caret_groups = L"^groups";
// Also the beginning of gutter_width and gutter_start_right, which are keys of their own.
inline constexpr std::wstring_view gutter = L"gutter";
inline constexpr std::wstring_view caret_cond = L"^cond";
inline constexpr std::wstring_view caret_grid_size = L"^grid_size";
inline constexpr std::wstring_view caret_grow_all = L"^grow_all";
inline constexpr std::wstring_view caret_label = L"^label";
// The one property name here with a capital letter. Since names are compared exactly, "^pagename"
// would not match it.
inline constexpr std::wstring_view caret_pageName = L"^pageName";
inline constexpr std::wstring_view caret_pages = L"^pages";
inline constexpr std::wstring_view caret_parameters = L"^parameters";
inline constexpr std::wstring_view attributes = L"attributes";
inline constexpr std::wstring_view center_horizontal = L"center_horizontal";
inline constexpr std::wstring_view id = L"id";
inline constexpr std::wstring_view page_header = L"page_header";
inline constexpr std::wstring_view page_space = L"page_space";
inline constexpr std::wstring_view has_footer = L"has_footer";
inline constexpr std::wstring_view has_header = L"has_header";
inline constexpr std::wstring_view has_total = L"has_total";
inline constexpr std::wstring_view ignore_pagination = L"ignore_pagination";
inline constexpr std::wstring_view independent = L"independent";
inline constexpr std::wstring_view caret_index = L"^index";
// Keep apart from keep_body_together below, which is a second key and not another spelling of this
// one.
inline constexpr std::wstring_view keep_together = L"keep_together";
inline constexpr std::wstring_view orientation = L"orientation";
// Four keys, one for each side, stand beside the single key margins. Nothing here ties them
// together, so code that reads one does not thereby see the others.
inline constexpr std::wstring_view margin_bottom = L"margin_bottom";
inline constexpr std::wstring_view margin_left = L"margin_left";
inline constexpr std::wstring_view margin_right = L"margin_right";
inline constexpr std::wstring_view margin_top = L"margin_top";
inline constexpr std::wstring_view map_fields = L"map_fields";
inline constexpr std::wstring_view map_parameters = L"map_parameters";
inline constexpr std::wstring_view margins = L"margins";
inline constexpr std::wstring_view max_pages = L"max_pages";
inline constexpr std::wstring_view max_records = L"max_records";
inline constexpr std::wstring_view new_page = L"new_page";
inline constexpr std::wstring_view on_each_page = L"on_each_page";
inline constexpr std::wstring_view print_on_footer_pages = L"print_on_footer_pages";
inline constexpr std::wstring_view on_separate_page = L"on_separate_page";
inline constexpr std::wstring_view print_on_title_page = L"print_on_title_page";
inline constexpr std::wstring_view print_if_empty = L"print_if_empty";
// Height and width carry the '^', while paper, two lines on, does not.
inline constexpr std::wstring_view caret_paper_height = L"^paper_height";
inline constexpr std::wstring_view caret_paper_width = L"^paper_width";
inline constexpr std::wstring_view paper = L"paper";
inline constexpr std::wstring_view kind = L"kind";
inline constexpr std::wstring_view pattern = L"pattern";
inline constexpr std::wstring_view position_type = L"position_type";
// The next eight names form four pairs: add_page, place, print and build, each with post_ and with
// pre_. A further step would need both names to keep the pairs complete.
inline constexpr std::wstring_view post_add_page = L"post_add_page";
inline constexpr std::wstring_view post_place = L"post_place";
inline constexpr std::wstring_view post_print = L"post_print";
inline constexpr std::wstring_view post_build = L"post_build";
inline constexpr std::wstring_view pre_add_page = L"pre_add_page";
inline constexpr std::wstring_view pre_place = L"pre_place";
inline constexpr std::wstring_view pre_print = L"pre_print";
inline constexpr std::wstring_view pre_build = L"pre_build";
// Not one of the pairs above, although it stands next to them and looks much like pre_print.
inline constexpr std::wstring_view print_if = L"print_if";
inline constexpr std::wstring_view caret_query_text = L"^query_text";
inline constexpr std::wstring_view remove_empty_line = L"remove_empty_line";
// "^report_data" and report are separate keys, and so is data.
inline constexpr std::wstring_view caret_report_data = L"^report_data";
inline constexpr std::wstring_view report = L"report";
inline constexpr std::wstring_view sample_count = L"sample_count";
inline constexpr std::wstring_view show_grid = L"show_grid";
inline constexpr std::wstring_view show_label = L"show_label";
inline constexpr std::wstring_view size_type = L"size_type";
inline constexpr std::wstring_view caret_sort = L"^sort";
inline constexpr std::wstring_view split_type = L"split_type";
inline constexpr std::wstring_view symbology = L"symbology";
inline constexpr std::wstring_view thin = L"thin";
inline constexpr std::wstring_view timeout = L"timeout";
inline constexpr std::wstring_view keep_body_together = L"keep_body_together";
inline constexpr std::wstring_view two_sided = L"two_sided";
inline constexpr std::wstring_view type = L"type";
// Differs from the next key by a single letter, the c, so a slip between the two still compiles.
inline constexpr std::wstring_view xmp_cdata = L"xmp_cdata";
inline constexpr std::wstring_view xmp_data = L"xmp_data";

// All of the names above, for code that walks the vocabulary.
std::span<const std::wstring_view> All();

}  // namespace LT::key

// Category names of the vocabulary; no engine code reads them.
namespace LT::category {
// Unlike the keys, these texts are not spelled like their constants: they begin with capitals, and
// html_export stands for "HTML Export" with a space. Their own namespace keeps them from clashing
// with property names.
inline constexpr std::wstring_view control = L"Control";
inline constexpr std::wstring_view html_export = L"HTML Export";
inline constexpr std::wstring_view scripts = L"Scripts";
inline constexpr std::wstring_view window = L"Window";
}  // namespace LT::category

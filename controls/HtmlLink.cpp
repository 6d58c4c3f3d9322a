/*
 * Wraps drawing output in a link: the constructor writes the opening tag, and the destructor
 * writes the closing one only if it did.
 */
#include "controls/HtmlLink.h"

#include "LT/draw/HtmlEscape.h"

StLinkAnchor::StLinkAnchor(ZControl& control, const ZControlInstance* p, LT::LHTML_DC* html) {
  if (!html) return;
  const std::wstring link = p && p->placed ? (p->link ? *p->link : std::wstring()) : control.get_Link();
  if (link.empty()) return;
  html->Output() += L"<a href=\"" + LT::EscapeHtmlAttribute(link) + L"\">";
  mHtml = html;
}

StLinkAnchor::~StLinkAnchor() {
  if (mHtml) mHtml->Output() += L"</a>";
}

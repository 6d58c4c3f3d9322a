#pragma once

#include "platform/nanosvg/SvgLength.h"
#include "platform/nanosvg/SvgPathBuilder.h"
#include "platform/nanosvg/SvgXml.h"

namespace svgtext {

// Builds the outline of a path, rect, circle, ellipse, line, polyline or polygon element.
// False for other elements and for shapes that draw nothing (a rect without width, r = 0).
bool BuildShapeOutline(const XmlNode* element, const LengthContext& context, PathBuilder& builder);

}  // namespace svgtext

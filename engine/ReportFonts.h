#pragma once

class ZReport;

// Selects each distinct font of the controls once, so a family that cannot be had is logged
// ("Unable to find font: ") while the definition loads, not while pages are drawn.
void LoadReportFonts(ZReport& report);

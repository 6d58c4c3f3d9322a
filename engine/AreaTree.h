#pragma once

class ZReport;

// Makes one band record per band strip, in control order, with the controls that follow the
// strip (a rotated one: the band it is designed in); a second band of a kind that a report has
// once stops the walk. A control above the first band is logged. Controls of the page footers
// are evaluated when their page closes.
void BuildAreaTree(ZReport& report);
// Which pages carry the page header and footer, from those bands.
void ReadBandFlags(ZReport& report);

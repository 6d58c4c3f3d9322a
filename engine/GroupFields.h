#pragma once

class ZReport;

// Makes the report's group records from the group fields of the report band, each bound to
// its column of the main cursor and to the group header and footer bands of its level. A
// field the cursor lacks is logged and gets no record.
void BindGroupFields(ZReport& report);

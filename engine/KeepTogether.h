#pragma once

#include <cstdint>

class ZReport;

// The open block is complete: later records are no part of it.
void EndKeepTogether(ZReport& report);
// A block that did not fit goes back to its first record and starts again in the next
// column or on a new page, this time without keeping together. Answers the record to go on
// with; false when no block was open.
bool RestartKeepTogether(ZReport& report, uint32_t& nextRecord);

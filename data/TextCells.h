#pragma once

#include <cstdint>
#include <string>

#include "platform/shared/DateTime.h"
#include "platform/shared/Value.h"

namespace fbl::zsql {

// Cell values of the client-library cursors, which receive every value as text.

// The format of the ISO dates the servers write: year-month-day with '-'.
DTFormat IsoDateFormat();

// A date (code 16), time (17) or date-time (18) value read from the text; the text itself
// when it is not one (a server's 'infinity', MySQL's zero date, a time beyond 24 hours), so
// the value shows as the server wrote it instead of vanishing.
smart_ptr<I_Value> DateCell(uint32_t code, const char* text, const DTFormat& format);

// The value of a NULL cell: a nullable boolean marked null.
smart_ptr<I_Value> NullCell();

// The value of a cell whose bytes the cursor keeps apart (ReadColumnData): an empty text that
// is not NULL, so a byte string, empty or not, is told from a NULL one. One may stand for
// every such cell of a result.
smart_ptr<I_Value> BytesCell();

// A typed number holding the text ("12", "3.5"), or a text value when `number` is null.
smart_ptr<I_Value> TextCell(smart_ptr<I_Value> number, const std::wstring& text);
// A typed number, or the text itself when no number holds it: PostgreSQL's money arrives as
// "$5.00" in a float column, an unsigned 64-bit maximum does not fit a signed integer. A
// value is never lost to its column's type.
smart_ptr<I_Value> NumberOrText(smart_ptr<I_Value> number, const std::wstring& text);

}  // namespace fbl::zsql

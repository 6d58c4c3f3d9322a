#pragma once

#include <string>

class ZReport;

// Loads a definition into a report that was just constructed: its settings, controls, bands,
// groups, sorting, parameters and page reports. A text that is not a well-formed tree raises
// fbl::xReportError naming the fault and where it is; problems that leave the report usable
// are logged.
void LoadFromContainer(ZReport& report, std::wstring&& definition);

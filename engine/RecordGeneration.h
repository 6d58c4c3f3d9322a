#pragma once

class ZReport;

// Ends the groups whose value changed with the current record (their footers show the last
// record of the group), innermost first; past the last record every group ends.
void CloseChangedGroups(ZReport& report);
// Opens the groups whose value changed and places the report body for the current record,
// moving the headers that must stay with it along to the next column or page.
void GenerateRecord(ZReport& report);
// Adds the current record to every summary of the report.
void EvaluateControlValue(ZReport& report);
// Makes the report's group states match its group records.
void SyncGroupStates(ZReport& report);
// A run begins: every group header prints with the first record, whatever an earlier run
// left, and no keep-together block has failed yet.
void StartGroups(ZReport& report);

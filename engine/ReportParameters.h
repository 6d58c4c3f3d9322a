#pragma once

class ZReport;

// Declares the parameters of the report band's "^parameters" tree that have a default or a
// kind other than text.
void ReadParameterDeclarations(ZReport& report);

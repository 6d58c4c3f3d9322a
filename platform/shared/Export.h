#pragma once

// Marks what the shared-types layer exports from libzreport.so (the rest stays hidden).
#define FBL_API __attribute__((visibility("default")))

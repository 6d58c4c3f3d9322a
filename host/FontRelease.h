#pragma once

namespace zrhost {

// Has cairo's font caches and fontconfig released when the program exits, after every object
// that could hold a font is gone, so a leak checker sees only leaks of ours. Call first in
// main: objects made later are destroyed before the release runs. Only a program may do
// this; a library cannot know that nobody else in its process still uses fontconfig.
void ReleaseFontsAtExit();

}  // namespace zrhost

#include "controls/CheckBoxPictures.h"

#include <mutex>
#include <optional>

namespace {

// PNG, 8-bit RGBA: a frame of (203, 203, 203) one pixel wide, transparent inside.
constexpr const char* kUnchecked =
    "iVBORw0KGgoAAAANSUhEUgAAAA0AAAANCAYAAABy6+R8AAAAHElEQVR42mM4ffr0f1IxA5ggAYxqGtWEQxOpGAAB16IBjsMzeAAAAABJRU5Er"
    "kJggg==";
// The same frame with a black tick three pixels thick.
constexpr const char* kChecked =
    "iVBORw0KGgoAAAANSUhEUgAAAA0AAAANCAYAAABy6+R8AAAAOklEQVR42mM4ffr0f1IxA5ggAdBc039SNf0npOk/Dg0ENf3HpYGQJqwa8PkJ"
    "pwZCAfF/wOIJUxOpGABr6Lbsf9lVGAAAAABJRU5ErkJggg==";

std::mutex& PictureMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

const LT::LBitmap& GetBuiltInCheckBoxPicture(bool checked) {
  static std::optional<LT::LBitmap> pictures[2];
  // lock() raises std::system_error when the mutex cannot be taken.
  const std::lock_guard<std::mutex> guard(PictureMutex());
  std::optional<LT::LBitmap>& picture = pictures[checked ? 1 : 0];
  if (!picture) picture.emplace(std::string(checked ? kChecked : kUnchecked));
  return *picture;
}

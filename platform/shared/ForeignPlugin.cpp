#include "platform/shared/ForeignPlugin.h"

namespace fbl {

// The host learns that the object is going away while its data is still attached.
ForeignPlugin_imp::~ForeignPlugin_imp() {
  if (mFinalize) mFinalize(this, mXtra);
}

}  // namespace fbl

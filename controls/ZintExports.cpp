// The library hands its barcode encoder's functions on to hosts, which then need no zint of
// their own to link. zint comes as a shared library here, so each function is a forwarder to
// zint's own, looked up once past this library (RTLD_NEXT); zint 2.11 has no ZBarcode_Render,
// so the six functions it does have are the ones exported.
#include <dlfcn.h>
#include <zint.h>

namespace {

// zint's definition of the function named, never this library's forwarder; null when none
// is loaded, which the forwarders answer as zint answers a lack of memory.
template <class F>
F ZintFunction(const char* name, F forwarder) {
  void* f = dlsym(RTLD_NEXT, name);
  if (!f || f == reinterpret_cast<void*>(forwarder)) f = dlsym(RTLD_DEFAULT, name);
  return f == reinterpret_cast<void*>(forwarder) ? nullptr : reinterpret_cast<F>(f);
}

}  // namespace

#pragma GCC visibility push(default)
extern "C" {

zint_symbol* ZBarcode_Create(void) {
  static const auto zint = ZintFunction("ZBarcode_Create", &ZBarcode_Create);
  return zint ? zint() : nullptr;
}

void ZBarcode_Clear(zint_symbol* symbol) {
  static const auto zint = ZintFunction("ZBarcode_Clear", &ZBarcode_Clear);
  if (zint) zint(symbol);
}

void ZBarcode_Delete(zint_symbol* symbol) {
  static const auto zint = ZintFunction("ZBarcode_Delete", &ZBarcode_Delete);
  if (zint) zint(symbol);
}

int ZBarcode_Encode(zint_symbol* symbol, const unsigned char* source, int length) {
  static const auto zint = ZintFunction("ZBarcode_Encode", &ZBarcode_Encode);
  return zint ? zint(symbol, source, length) : ZINT_ERROR_MEMORY;
}

int ZBarcode_Encode_File(zint_symbol* symbol, const char* filename) {
  static const auto zint = ZintFunction("ZBarcode_Encode_File", &ZBarcode_Encode_File);
  return zint ? zint(symbol, filename) : ZINT_ERROR_MEMORY;
}

int ZBarcode_ValidID(int symbol_id) {
  static const auto zint = ZintFunction("ZBarcode_ValidID", &ZBarcode_ValidID);
  return zint ? zint(symbol_id) : 0;
}

}  // extern "C"
#pragma GCC visibility pop

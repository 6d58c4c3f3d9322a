#pragma once

#include <cstdint>
#include <string>
#include <utility>

class ZControl;

// A value of the report's script engine as controls hold it: the engine's tag and its
// payload. Only the tags below are tested outside the script layer. A value has one owner;
// moving hands it over and leaves the source uninitialized, and the owner releases it
// through the script context that made it.
class ZScriptValue {
 public:
  enum Tag : int64_t { kNull = 2, kUndefined = 3, kUninitialized = 4, kException = 6 };

  ZScriptValue() = default;
  ZScriptValue(int64_t tag, uint64_t payload) : mTag(tag), mPayload(payload) {}
  ZScriptValue(ZScriptValue&& other) noexcept
      : mTag(std::exchange(other.mTag, kUninitialized)), mPayload(std::exchange(other.mPayload, 0)) {}
  // The target must hold no value: an overwritten value would never be released.
  ZScriptValue& operator=(ZScriptValue&& other) noexcept {
    mTag = std::exchange(other.mTag, kUninitialized);
    mPayload = std::exchange(other.mPayload, 0);
    return *this;
  }
  ZScriptValue(const ZScriptValue&) = delete;
  ZScriptValue& operator=(const ZScriptValue&) = delete;

  int64_t tag() const { return mTag; }
  uint64_t payload() const { return mPayload; }

  bool IsUninitialized() const { return mTag == kUninitialized; }
  bool IsException() const { return mTag == kException; }
  // null or undefined: a script that gives no value, such as $F of a NULL cell.
  bool IsNothing() const { return mTag == kNull || mTag == kUndefined; }
  // A compiled function that can run: compiling gave neither nothing nor a failure.
  bool IsRunnable() const { return mTag != kUninitialized && mTag != kUndefined && mTag != kException; }

 private:
  int64_t mTag = kUninitialized;
  uint64_t mPayload = 0;
};

// What controls need of the report's script context. Failures never raise: they are written
// to the report log by the context and answered with an exception value.
class I_ControlScript {
 public:
  // Compiles the text as a function; the name appears in error messages.
  virtual ZScriptValue CompileScript(const std::wstring& name, const std::wstring& text) = 0;
  // Runs a compiled function with the control (or null) as `this`.
  virtual ZScriptValue RunScriptFunction(const ZScriptValue& function, ZControl* self) = 0;
  // The engine's truthiness: 1 true, 0 false, -1 when the conversion fails.
  virtual int ToBool(const ZScriptValue& value) = 0;
  // The value's string form; empty when it has none.
  virtual std::wstring ToText(const ZScriptValue& value) = 0;
  // Frees the value and leaves it uninitialized; an uninitialized value is left alone.
  virtual void ReleaseValue(ZScriptValue& value) = 0;

 protected:
  ~I_ControlScript() = default;
};

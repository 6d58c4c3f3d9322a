#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "controls/ControlScript.h"
#include "include/zreport/ReportLink.h"

namespace zrtest {

// A script context whose "scripts" are plain texts, for testing controls before the script
// engine exists. Compiling a text that holds "syntax error" fails (logged), "undefined"
// compiles to nothing, anything else to a function. Running a function whose text starts
// with "throw" fails (logged "Throw: " and the text); any other run answers the text, or
// what `results` says for it. Truthiness: "true" and numbers other than 0 are true, "false",
// "0" and the empty text false, "nobool" fails. Every value handed out is counted until it is
// released, so tests can check that controls release what they hold.
class FakeScript final : public I_ControlScript {
 public:
  explicit FakeScript(fbl::zsql::I_ReportLink& log) : mLog(log) {}

  ZScriptValue CompileScript(const std::wstring& name, const std::wstring& text) override {
    ++compiles[text];
    if (text.find(L"syntax error") != std::wstring::npos) {
      mLog.LogError(name + L": SyntaxError");
      return ZScriptValue(ZScriptValue::kException, 0);
    }
    if (text == L"undefined") return ZScriptValue(ZScriptValue::kUndefined, 0);
    return Make(kFunctionTag, text);
  }

  ZScriptValue RunScriptFunction(const ZScriptValue& function, ZControl* self) override {
    const std::wstring& text = mTexts.at(function.payload());
    ++runs[text];
    lastThis = self;
    if (text.rfind(L"throw", 0) == 0) {
      mLog.LogError(L"Throw: " + text);
      return ZScriptValue(ZScriptValue::kException, 0);
    }
    const auto result = results.find(text);
    return Make(kStringTag, result == results.end() ? text : result->second(self));
  }

  int ToBool(const ZScriptValue& value) override {
    const std::wstring& text = mTexts.at(value.payload());
    if (text == L"nobool") return -1;
    if (text.empty() || text == L"false" || text == L"0") return 0;
    return 1;
  }

  std::wstring ToText(const ZScriptValue& value) override { return mTexts.at(value.payload()); }

  void ReleaseValue(ZScriptValue& value) override {
    if (value.IsUninitialized()) return;
    if (value.tag() == kFunctionTag || value.tag() == kStringTag) mLive.erase(value.payload());
    value = ZScriptValue();
  }

  // Values handed out and not released yet.
  size_t live() const { return mLive.size(); }

  std::map<std::wstring, int> compiles;  // per script text
  std::map<std::wstring, int> runs;
  // Results of scripts that answer something other than their own text.
  std::map<std::wstring, std::function<std::wstring(ZControl*)>> results;
  ZControl* lastThis = nullptr;

 private:
  static constexpr int64_t kFunctionTag = -1;  // an object
  static constexpr int64_t kStringTag = -7;

  ZScriptValue Make(int64_t tag, std::wstring text) {
    const uint64_t id = mNextId++;
    mTexts[id] = std::move(text);
    mLive.insert(id);
    return ZScriptValue(tag, id);
  }

  fbl::zsql::I_ReportLink& mLog;
  std::map<uint64_t, std::wstring> mTexts;  // kept after release so stale uses still read
  std::set<uint64_t> mLive;
  uint64_t mNextId = 1;
};

}  // namespace zrtest

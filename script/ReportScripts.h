#pragma once

#include <memory>
#include <string>

#include "controls/ControlScript.h"
#include "script/QuickJS.h"
#include "script/ScriptHandles.h"

class I_ScriptReport;
class ZScriptRuntime;

// The scripts of one report: its script object (the global `report` while its scripts run)
// in the context it shares with its top report, compiling and running, and the log of what
// fails. A top report makes the runtime; a nested report is given its top report's.
class ZReportScripts final : public I_ControlScript {
 public:
  ZReportScripts(I_ScriptReport& report, std::shared_ptr<ZScriptRuntime> runtime);
  ~ZReportScripts();
  ZReportScripts(const ZReportScripts&) = delete;
  ZReportScripts& operator=(const ZReportScripts&) = delete;

  // A new runtime for a top report.
  static std::shared_ptr<ZScriptRuntime> NewRuntime();
  const std::shared_ptr<ZScriptRuntime>& runtime() const { return mRuntime; }
  JSContext* context() const;
  const ZScriptLifeRef& life() const { return mLife; }

  // The report goes: every object scripts keep of it stops reaching it.
  void Detach();

  // I_ControlScript
  ZScriptValue CompileScript(const std::wstring& name, const std::wstring& text) override;
  ZScriptValue RunScriptFunction(const ZScriptValue& function, ZControl* self) override;
  int ToBool(const ZScriptValue& value) override;
  std::wstring ToText(const ZScriptValue& value) override;
  void ReleaseValue(ZScriptValue& value) override;

  // Compiles and runs a text; its value as text, empty after an error (logged).
  std::wstring Evaluate(const std::wstring& text);

  // A page generation begins and ends: its run-time errors are logged once each and counted
  // in between (ZScriptErrorTally), and the counts logged at its end.
  void OpenErrorTally();
  void CloseErrorTally();

  // The report whose script runs in the context now; null when it is gone.
  static I_ScriptReport* Current(JSContext* context);
  // The global `report`: the current report's script object.
  static JSValue CurrentReportObject(JSContext* context);

 private:
  // The report becomes the one `report`, $E, $F and $P act on.
  void MakeCurrent();
  // The pending exception's text, said to be a stop at the time limit when it is one.
  std::wstring TakeException();
  // Logs the pending exception of a compile, with the name first when there is one.
  void LogException(const std::wstring& name);
  // Logs the pending exception of a run, unless the same one of the script came in this
  // generation before.
  void LogRunException(ZControl* self);

  I_ScriptReport& mReport;
  std::shared_ptr<ZScriptRuntime> mRuntime;
  ZScriptLifeRef mLife;
  JSValue mReportObject = JS_UNDEFINED;
};

// The text of the context's pending exception, which it takes: "Throw: " and the value for
// anything but an Error; an Error's string form followed by its stack.
std::wstring TakeScriptErrorText(JSContext* context);

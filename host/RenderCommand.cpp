#include "host/RenderCommand.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "host/DataSourceUrl.h"
#include "host/EngineSession.h"
#include "host/FileText.h"
#include "host/HostError.h"
#include "host/PendingOutput.h"
#include "host/ProjectFile.h"
#include "host/ResourceOptions.h"
#include "host/ReportLogText.h"
#include "host/Text.h"
#include "include/zreport/Report.h"
#include "include/zreport/ScriptPolicy.h"

namespace zrhost {
namespace {

using ReportPtr = fbl::smart_ptr<fbl::zsql::I_ZReportEx>;
using Clock = std::chrono::steady_clock;

void PrintLog(const std::string& log) {
  if (log.empty()) return;
  std::fprintf(stderr, "report log:\n%s%s", log.c_str(), log.back() == '\n' ? "" : "\n");
}

std::wstring ReadDefinition(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) throw HostError("definition file not found: " + path);
  return Widen(ReadFileText(path, "definition file"));
}

std::string PageText(const RenderOptions& options, uint32_t first, uint32_t last, uint32_t count) {
  if (options.format && options.format->onePage) return "page " + std::to_string(first) + " of " + std::to_string(count);
  return "pages " + std::to_string(first) + "-" + std::to_string(last) + " of " + std::to_string(count);
}

// Everything the run made, released in the reverse order: the report before the data
// source, both before the engine stops.
class RenderRun {
 public:
  explicit RenderRun(const RenderOptions& options) : mOptions(options) {}

  void Run() {
    const Clock::time_point start = Clock::now();
    std::wstring definition;
    if (mOptions.project.empty()) {
      definition = ReadDefinition(mOptions.definition);
    } else {
      mProject = OpenProjectFile(mOptions.project, false);
      definition = ReportDefinition(*mProject, Widen(mOptions.report));
    }
    std::optional<PendingOutput> output;
    if (!mOptions.print) output.emplace(mOptions.output);
    fbl::zsql::ZReport_SetScriptOutputFolder(fbl::String(Widen(mOptions.scriptOutput)));
    std::vector<fbl::String> printers;
    for (const std::string& printer : mOptions.scriptPrinters) printers.emplace_back(Widen(printer));
    fbl::zsql::ZReport_SetScriptPrinters(printers);
    if (mOptions.scriptTimeLimit >= 0) {
      fbl::zsql::ZReport_SetScriptTimeLimit(static_cast<uint32_t>(mOptions.scriptTimeLimit));
    }
    if (mOptions.pageMemory >= 0) fbl::zsql::ZReport_SetKeptPagesMemory(static_cast<uint64_t>(mOptions.pageMemory) << 20);
    mSource = OpenDataSource(mOptions.data);
    // The report runs the query itself, once the parameters are set, so every $P(...) is
    // bound as the engine binds it and the page shows the rows of the values it prints.
    // Without a query, the definition's query item in the project gives it.
    mReport = ReportPtr(mOptions.queryGiven ? fbl::zsql::CreateZReport(mProject.get(), mSource, Widen(mOptions.query),
                                                                       std::move(definition))
                                            : fbl::zsql::CreateZReport(mProject.get(), mSource, std::move(definition)));
    // Warnings reach the log only while it is on; they are printed on every run.
    mReport->put_LogEnabled(true);
    if (mOptions.zoom != 0) mReport->put_PreviewZoom(mOptions.zoom);
    for (const auto& [name, value] : mOptions.parameters) mReport->SetParameterValue(Widen(name), Widen(value));

    const uint32_t count = mReport->get_PageCount();
    if (count == 0) throw HostError("the report has no pages");
    if (mOptions.firstPage > count) {
      throw HostError("page " + std::to_string(mOptions.firstPage) + " is not in the report, which has " +
                      std::to_string(count) + (count == 1 ? " page" : " pages"));
    }
    const uint32_t last = mOptions.lastPage == 0 || mOptions.lastPage > count ? count : mOptions.lastPage;
    if (mOptions.print) {
      Print(last);
    } else {
      Write(*output, last, count);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Standard output carries the document itself then, so the summary goes beside it.
    std::fprintf(output && output->ToStandardOutput() ? stderr : stdout, "%s: %s, %s%s, %.3f s\n", mTarget.c_str(),
                 mWhat.c_str(), PageText(mOptions, mOptions.firstPage, last, count).c_str(), mDetail.c_str(), seconds);
    PrintReportLog();
  }

  // The problems of the report log, or the whole log with --log, for standard error.
  std::string ReportLog() {
    const ReportLogText& log = TakeLog();
    return mOptions.log ? log.text : log.Problems();
  }
  void PrintReportLog() { PrintLog(ReportLog()); }

 private:
  void Write(PendingOutput& output, uint32_t last, uint32_t count) {
    mReport->PrintToDisk(fbl::CreateDiskLocation(output.TemporaryPath().c_str()), mOptions.format->printTarget,
                         mOptions.firstPage, last);
    const uintmax_t bytes = output.Size();
    if (bytes == 0) throw HostError("the engine wrote nothing for " + PageText(mOptions, mOptions.firstPage, last, count));
    RefuseProblems(mOptions.output + " is not written");
    output.Commit();
    mTarget = mOptions.output;
    mWhat = mOptions.format->name;
    mDetail = ", " + std::to_string(bytes) + " bytes";
  }

  // Problems of generating stop a strict print before anything reaches the printer.
  void Print(uint32_t last) {
    RefuseProblems("nothing is printed");
    const std::wstring options = mOptions.copies ? L"copies=" + std::to_wstring(mOptions.copies) : std::wstring();
    mReport->PrintToServerPrinter(Widen(mOptions.printer), options, mOptions.firstPage, last);
    mTarget = mOptions.printer.empty() ? "the default printer" : "printer " + mOptions.printer;
    mWhat = "printed";
    if (mOptions.copies > 1) mDetail = ", " + std::to_string(mOptions.copies) + " copies";
  }

  void RefuseProblems(const std::string& what) {
    if (mOptions.strict && TakeLog().HasProblems()) throw HostError("--strict: the report log holds problems, so " + what);
  }

  // The log so far: what the report holds is added, and the report's log is emptied.
  const ReportLogText& TakeLog() {
    if (mReport) mLog.text += Narrow(mReport->TakeLogs().wstr());
    return mLog;
  }

  const RenderOptions& mOptions;
  EngineSession mEngine;
  ProjectPtr mProject;
  fbl::smart_ptr<fbl::zsql::I_DataSource> mSource;
  ReportPtr mReport;
  ReportLogText mLog;
  // The summary line: where the run wrote, what, and after the pages the details.
  std::string mTarget;
  std::string mWhat;
  std::string mDetail;
};

}  // namespace

int Render(const RenderOptions& options) {
  ApplyResourcePolicy(options);
  RenderRun run(options);
  try {
    run.Run();
    return 0;
  } catch (const std::exception& error) {
    const std::string log = run.ReportLog();
    std::fprintf(stderr, "zreport: %s\n", DescribeError(error, log).c_str());
    PrintLog(log);
  } catch (...) {
    std::fprintf(stderr, "zreport: an unknown error stopped the run\n");
    run.PrintReportLog();
  }
  return 1;
}

}  // namespace zrhost

#include "engine/Report.h"

#include <filesystem>

#include "engine/ReportCall.h"

#include "LT/io/LFile.h"
#include "LT/text/Utf8.h"
#include "LT/tree/LContainer.h"
#include "engine/DataBinding.h"
#include "engine/DefinitionLoader.h"
#include "engine/EventScripts.h"
#include "engine/MainQuery.h"
#include "engine/ParameterMacros.h"
#include "engine/PrinterJob.h"
#include "engine/QueryText.h"
#include "data/SqlDialect.h"
#include "engine/ReportData.h"
#include "platform/print/Printers.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/InterfaceTable.h"

namespace {


const wchar_t* const kNoCursor = L"Please put not NULL cursor to constructor";

// A nested report's log lines are indented eight blanks deeper than its parent's, at most
// three levels deep.
std::wstring NestedIndent(const std::wstring& parentIndent) {
  return parentIndent.size() < 24 ? std::wstring(8, L' ') + parentIndent : parentIndent;
}

// The top-level "queryID" of a definition; empty when the text is not a well-formed tree.
std::wstring QueryIdOf(const std::wstring& definition) {
  LT::LContainer tree;
  if (!tree.LoadXml(definition)) return std::wstring();
  return tree.GetString(L"/queryID");
}

// What a value of a parameter kind with literals looks like, for the log; null for texts.
const wchar_t* KindWanted(uint32_t kind) {
  switch (kind) {
    case ZParameter::kBoolean: return L"true, false, 1 or 0";
    case ZParameter::kInteger: return L"a whole number";
    case ZParameter::kDecimal: return L"a decimal number";
    default: return nullptr;
  }
}

// A report needs a query; the text says so where a bare code would leave the user guessing.
[[noreturn]] void RaiseEmptyQuery() {
  throw fbl::xReportError(fbl::kErrorEmptyQuery, "The report has no query to run: the query text is empty");
}

}  // namespace

ZReport::ZReport(Project* project, DataSource source, const std::wstring& queryText,
                 fbl::zsql::ECursorLocation location, fbl::zsql::ELockType lockType,
                 fbl::zsql::ECursorDirection direction, Binds binds, std::wstring&& definition)
    : fbl::ForeignPlugin_imp(static_cast<fbl::zsql::I_ZReportEx*>(this)) {
  Start(project);
  query.dataSource = source;
  query.binds = std::move(binds);
  query.dirty = true;
  query.location = location;
  query.lockType = lockType;
  query.direction = direction;
  query.mainQuery = StripTrailingSqlNoise(queryText, fbl::zsql::DialectOf(source.get()));
  if (query.mainQuery.empty()) RaiseEmptyQuery();
  LinkDataSource(std::move(source));
  ApplyPageDefaults();
  LoadSourceDefinition(std::move(definition));
}

ZReport::ZReport(Project* project, DataSource source, fbl::zsql::ECursorLocation location,
                 fbl::zsql::ELockType lockType, fbl::zsql::ECursorDirection direction, Binds binds,
                 std::wstring&& definition)
    : fbl::ForeignPlugin_imp(static_cast<fbl::zsql::I_ZReportEx*>(this)) {
  Start(project);
  query.dataSource = source;
  query.binds = std::move(binds);
  query.dirty = true;
  query.location = location;
  query.lockType = lockType;
  query.direction = direction;
  if (project) {
    if (const std::wstring id = QueryIdOf(definition); !id.empty()) {
      std::wstring dataSourceName;
      ReadDataBinding(project->get_ItemData(id).wstr(), dataSourceName, query.mainQuery, query.parameterText,
                      nullptr);
      if (query.mainQuery.empty()) RaiseEmptyQuery();
    }
  }
  query.mainQuery = StripTrailingSqlNoise(query.mainQuery, fbl::zsql::DialectOf(source.get()));
  LinkDataSource(std::move(source));
  ApplyPageDefaults();
  LoadSourceDefinition(std::move(definition));
}

ZReport::ZReport(Project* project, Cursor cursor, std::wstring&& definition, ZReport* parent)
    : fbl::ForeignPlugin_imp(static_cast<fbl::zsql::I_ZReportEx*>(this)) {
  Start(project);
  if (parent) {
    mRoot = parent->mRoot;
    mRootGen.reset();  // it places onto its root's pages
    mParent = parent;
    mLogIndent = NestedIndent(parent->mLogIndent);
  }
  if (!cursor && !parent) {
    LogError(kNoCursor);
    throw fbl::xReportError(fbl::kErrorNoCursor);
  }
  StoreCursor(std::move(cursor));
  if (!parent) LinkDataSource(get_DataSource());
  ApplyPageDefaults();
  if (definition.empty()) {
    LogError(parent ? L"Internal error - no data for subreport" : kNoCursor);
    return;
  }
  LoadDefinition(std::move(definition));
}

ZReport::ZReport(Project* project, Cursor cursor, fbl::smart_ptr<fbl::I_Disk_Location> location)
    : fbl::ForeignPlugin_imp(static_cast<fbl::zsql::I_ZReportEx*>(this)) {
  Start(project);
  if (!cursor) {
    LogError(kNoCursor);
    throw fbl::xReportError(fbl::kErrorNoCursor);
  }
  if (!location) {
    LogError(L"Please put not NULL location to constructor");
    throw fbl::xReportError(fbl::kErrorReportFile);
  }
  StoreCursor(std::move(cursor));
  LinkDataSource(get_DataSource());
  ApplyPageDefaults();
  const std::wstring& path = location->get_Path().wstr();
  if (!location->get_Exists()) {
    LogError(L"Report file \"" + path + L"\" not found");
    throw fbl::xReportError(fbl::kErrorReportFile, fbl::String(path));
  }
  // A folder opens as a file but reads as nothing, and an empty definition would be taken.
  std::error_code error;
  LT::LFile file(path, L"rb");
  if (!file.IsOpen() || std::filesystem::is_directory(LT::ToUtf8String(path), error)) {
    LogError(L"Report file \"" + path + L"\" cannot be read");
    throw fbl::xReportError(fbl::kErrorReportFile, fbl::String(path));
  }
  const std::vector<uint8_t> bytes = file.Read(LT::LFile::kRest);
  const char* text = reinterpret_cast<const char*>(bytes.data());
  std::wstring definition = LT::FromUtf8(text, bytes.size());
  // Valid UTF-8 comes back byte for byte; other bytes were read as U+FFFD, which the user sees.
  if (LT::ToStrictUtf8String(definition) != std::string_view(text, bytes.size())) {
    LogError(L"Report file \"" + path + L"\" is not valid UTF-8: its faulty bytes show as \uFFFD");
  }
  LoadDefinition(std::move(definition));
}

ZReport::~ZReport() {
  if (mScripts) mScripts->Detach();
  mParentLink.Clear();
  if (mRootGen) mRootGen->ReleasePages();
  query.computedColumns.clear();
  data.reset();
  retiredReports.clear();  // before the script runtime their controls release through
  FreeHandedOutBlocks();
  mScripts.reset();
}

void ZReport::Start(Project* project) {
  data = std::make_shared<ZReportData>();
  mRootGen = std::make_unique<ZRootGenerationState>();
  mProject = project;
  mProjectHold = project;
  mProjectInMemory = project && project->get_IsRAM();
}

void ZReport::StoreCursor(Cursor cursor) {
  query.cursor = std::move(cursor);
  if (query.cursor) query.mainQuery = StripTrailingSqlNoise(query.cursor->get_Query(), fbl::zsql::DialectOf(query.cursor->get_DataSource().get()));
}

void ZReport::LinkDataSource(DataSource source) { mParentLink.Set(std::move(source), this); }

// A top report keeps the warnings of its own loading whatever its logging says: the host
// cannot switch logging on before the factory returns.
void ZReport::LoadDefinition(std::wstring&& definition) {
  mLoading = !mParent;
  LoadFromContainer(*this, std::move(definition));
  mLoading = false;
}

void ZReport::LoadSourceDefinition(std::wstring&& definition) {
  if (definition.empty()) {
    LogError(L"Unable to construct report from empty data");
    return;
  }
  LoadDefinition(std::move(definition));
}


void* ZReport::QueryInterface(uint32_t id) const {
  static const fbl::INTERFACE_ITEM table[] = {
      {fbl::zsql::kIID_ZReport, fbl::InterfaceOffset<fbl::zsql::I_ZReportEx>(this)},
      {fbl::zsql::kIID_ForeignPlugin, fbl::InterfaceOffset<fbl::I_ForeignPlugin>(this)},
      {0, 0}};
  return fbl::InterfaceTableQueryInterface(this, table, id);
}

ZReport::Cursor ZReport::get_Cursor() {
  // While a run reads its records the cursor stays; a change waits for the next run.
  if (query.dirty && query.dataSource && !gen.readingRecords) {
    query.dirty = false;
    try {
      BuildMainQuery(*this, query.binds, nullptr);
    } catch (...) {
      query.dirty = true;  // the next caller tries again instead of using the old cursor
      throw;
    }
  }
  return query.cursor;
}

void ZReport::ResetFieldBindings() {
  if (data->reportBand) data->reportBand->ResetFieldBinding();
  for (const std::unique_ptr<ZControl>& control : data->controls) control->ResetFieldBinding();
}

ZReport::DataSource ZReport::get_DataSource() {
  const ZQueryState& root = mRoot->query;
  if (root.dataSource) return root.dataSource;
  return root.cursor ? root.cursor->get_DataSource() : nullptr;
}

int32_t ZReport::get_PageNumber() {
  if (drawnPage != -1) return drawnPage;
  // A nested report's controls lie on its root's pages: the page the root draws is theirs.
  if (mRoot != this && mRoot->drawnPage != -1) return mRoot->drawnPage;
  size_t count = mRoot->RootGen().pages.size();
  if (mMultiPageOwner) count += mMultiPageOwner->RootGen().pages.size();
  return static_cast<int32_t>(count);
}

fbl::String ZReport::get_DesignPaperFormat() {
  const StReportCall call(CallLock());
  StGlobalEngineLock lock;
  const LT::LSceneProperty* paper = BandProperty(L"paper");
  if (!paper || paper->GetString().empty()) return fbl::String(L"A4");
  return fbl::String(paper->GetString());
}

uint32_t ZReport::get_PageCount() {
  const StReportCall call(CallLock());
  StGlobalEngineUnlock unlock;
  std::lock_guard<std::recursive_mutex> serial(RootGen().mutex);
  PreprocessAllPages();
  return static_cast<uint32_t>(RootGen().pages.size());
}

void ZReport::SetParameterValue(const fbl::String& name, const fbl::String& value) {
  const StReportCall call(CallLock());
  StGlobalEngineUnlock unlock;
  const auto declared = query.parameters.find(name.wstr());
  const uint32_t kind = declared == query.parameters.end() ? ZParameter::kText : declared->second.kind;
  // A value that is not of the declared kind goes into the query as text and matches nothing
  // a number would; the log says so instead of an empty report saying nothing.
  if (const wchar_t* wanted = KindWanted(kind); wanted && !value.isEmpty() && !IsLiteralOfKind(kind, value.wstr())) {
    AddLogMessage(kLogWarning, L"Parameter '" + name.wstr() + L"' takes " + wanted + L"; \"" + value.wstr() +
                                   L"\" is not one and goes into the query as text");
  }
  SetParameter(name, value, kind);
}

void ZReport::put_ShowLayout(bool show) {
  const StReportCall call(CallLock());
  if (show == showLayout) return;
  showLayout = show;
  dirty = true;
}

void ZReport::UseFixedEnvironment() {
  const StReportCall call(CallLock());
  fixedEnvironment = true;
  dirty = true;
}

std::vector<fbl::String> ZReport::get_LocalPrinters() {
  std::vector<fbl::String> names;
  for (std::wstring& name : fbl::GetPrintersNames()) names.emplace_back(std::move(name));
  return names;
}

std::vector<fbl::String> ZReport::get_ServerPrinters() { return get_LocalPrinters(); }

// A local print runs the print scripts once more around the whole server print.
void ZReport::PrintToLocalPrinter(const fbl::String& printer, const fbl::String& options, uint32_t start,
                                  uint32_t end) {
  const StReportCall call(CallLock());
  RunEventScript(*this, kEventPrePrint);
  PrintToServerPrinter(printer, options, start, end);
  RunEventScript(*this, kEventPostPrint);
}

void ZReport::PrintToServerPrinter(const fbl::String& printer, const fbl::String& options, uint32_t start,
                                   uint32_t end) {
  const StReportCall call(CallLock());
  StGlobalEngineLock lock;
  if (mLogEnabled) {
    AddLogMessage(fbl::zsql::I_ReportLink::kLogInformation,
                  L"Print to printer '" + printer.wstr() + L"' with options '" + options.wstr() + L"'");
  }
  RunEventScript(*this, kEventPrePrint);
  RunPrinterJob(this, printer, options, start, end);
  RunEventScript(*this, kEventPostPrint);
}

fbl::String ZReport::EvaluateScript(const fbl::String& text) {
  const StReportCall call(CallLock());
  I_ControlScript* scripts = get_ScriptContext();
  return scripts ? fbl::String(Scripts().Evaluate(text.wstr())) : fbl::String();
}


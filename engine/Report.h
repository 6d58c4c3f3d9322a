#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LT/draw/I_LDC.h"
#include "LT/image/LBitmap.h"
#include "LT/image/LBitmapCache.h"
#include "LT/io/LOutputFile.h"
#include "LT/props/LSceneProperty.h"
#include "controls/ControlReport.h"
#include "controls/SummaryDescriptor.h"
#include "engine/GenerationState.h"
#include "engine/PageSetup.h"
#include "engine/ParentReportLink.h"
#include "engine/QueryState.h"
#include "engine/ReportSettings.h"
#include "include/zreport/Report.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ForeignPlugin.h"
#include "script/ReportScripts.h"
#include "script/ScriptReport.h"

struct ZReportData;

// The report object: one loaded definition bound to its project and its data, with its page
// set-up, parameters, query, log and the blocks it handed out. The engine's parts work on
// its state directly; the host sees only I_ZReportEx, controls I_ControlReport and data
// sources its log (I_ReportLink).
class ZReport final : public fbl::Unknown_imp<fbl::zsql::I_ZReportEx>,
                      public fbl::ForeignPlugin_imp,
                      public I_ControlReport,
                      public I_ScriptReport {
 public:
  using Project = fbl::zsql::I_ZProjectEx;
  using DataSource = fbl::smart_ptr<fbl::zsql::I_DataSource>;
  using Cursor = fbl::smart_ptr<fbl::zsql::I_DataSourceCursor>;
  using SortFields = I_ScriptReport::SortFields;
  using Binds = fbl::smart_ptr<fbl::zsql::BindValues>;

  // Over a data source with a query of the creator's: a project's report builders, and the
  // page reports of label definitions.
  ZReport(Project* project, DataSource source, const std::wstring& query, fbl::zsql::ECursorLocation location,
          fbl::zsql::ELockType lockType, fbl::zsql::ECursorDirection direction, Binds binds,
          std::wstring&& definition);
  // Over a data source; a query item of the project named by the definition gives the query.
  ZReport(Project* project, DataSource source, fbl::zsql::ECursorLocation location, fbl::zsql::ELockType lockType,
          fbl::zsql::ECursorDirection direction, Binds binds, std::wstring&& definition);
  // Over a cursor; a nested report (sub-report, table) passes its parent.
  ZReport(Project* project, Cursor cursor, std::wstring&& definition, ZReport* parent);
  // Over a cursor, with the definition read from a file.
  ZReport(Project* project, Cursor cursor, fbl::smart_ptr<fbl::I_Disk_Location> location);
  ~ZReport() override;
  ZReport(const ZReport&) = delete;
  ZReport& operator=(const ZReport&) = delete;

  // fbl::I_Unknown (the plug-in part leads here too).
  using fbl::Unknown_imp<fbl::zsql::I_ZReportEx>::AddRef;
  using fbl::Unknown_imp<fbl::zsql::I_ZReportEx>::Release;
  using fbl::Unknown_imp<fbl::zsql::I_ZReportEx>::get_RefsCount;
  void* QueryInterface(uint32_t id) const override;

  // fbl::zsql::I_ZReportEx
  fbl::String get_DesignPaperFormat() override;
  uint32_t get_PageCount() override;
  void get_PaperSize(int64_t& width, int64_t& height) override;
  void put_PaperSize(int32_t width, int32_t height) override;
  int32_t get_PreviewHeight() override;
  void put_PreviewHeight(int32_t height) override;
  int32_t get_PreviewWidth() override;
  void put_PreviewWidth(int32_t width) override;
  int32_t get_PreviewZoom() override;
  void put_PreviewZoom(int32_t zoom) override;
  int32_t get_PrintZoom() override;
  void put_PrintZoom(int32_t zoom) override;
  void SetParameterValue(const fbl::String& name, const fbl::String& value) override;
  void put_ShowLayout(bool show) override;
  void put_LogEnabled(bool enabled) override;
  void* PrintToBitmap(uint32_t page) override;
  std::vector<fbl::String> get_LocalPrinters() override;
  std::vector<fbl::String> get_ServerPrinters() override;
  void PrintToBuffer(void*& block, uint32_t& size, uint32_t type, uint32_t start, uint32_t end) override;
  void PrintToDisk(fbl::smart_ptr<fbl::I_Disk_Location> location, uint32_t type, uint32_t start,
                   uint32_t end) override;
  void ReleaseBuffer(void* block) override;
  void PrintToLocalPrinter(const fbl::String& printer, const fbl::String& options, uint32_t start,
                           uint32_t end) override;
  void PrintToServerPrinter(const fbl::String& printer, const fbl::String& options, uint32_t start,
                            uint32_t end) override;
  fbl::String EvaluateScript(const fbl::String& text) override;
  bool get_PaperOrientationLandscape() override;
  void put_PaperOrientationLandscape(uint32_t orientation) override;
  int32_t get_TopMargin() override;
  void put_TopMargin(uint32_t margin) override;
  int32_t get_BottomMargin() override;
  void put_BottomMargin(uint32_t margin) override;
  int32_t get_LeftMargin() override;
  void put_LeftMargin(uint32_t margin) override;
  int32_t get_RightMargin() override;
  void put_RightMargin(uint32_t margin) override;
  fbl::String TakeLogs() override;
  bool get_IsRAM() override { return mProjectInMemory; }
  std::wstring RegenerateFixed() override;
  std::wstring ExpandText(const std::wstring& text) override;
  void LogError(const std::wstring& text) override;
  void UseFixedEnvironment() override;

  // One page of the printer job: its page script, replayed onto the printing context.
  void DrawRecordedPage(LT::I_LDC& dc, uint32_t page);

  // fbl::zsql::I_ReportLink: level flags below.
  void AddLogMessage(uint32_t level, const std::wstring& text) override;

  // Log levels beyond I_ReportLink's: always kept without the '!', and no page prefix.
  static constexpr uint32_t kLogAlways = 0x200;
  static constexpr uint32_t kLogNoPage = 0x400;
  // Warnings and information are kept: logging is on, or a top report loads.
  bool IsLogging() const { return mLogEnabled || mLoading; }

  // Relations.
  Project* get_Project() const { return mProject; }
  ZReport* get_Root() const { return mRoot; }
  ZReport* get_Parent() const { return mParent; }
  ZReport* get_MultiPageOwner() const { return mMultiPageOwner; }
  void SetMultiPageOwner(ZReport* owner) { mMultiPageOwner = owner; }
  // Makes this report the data source's parent again: before each run and print, since
  // reports may share a data source, and after a page report took it over.
  void RelinkDataSource() { mParentLink.Relink(); }
  // This report's turn with its data source, which other reports may share (see the link).
  ZParentReportLink::Turn DataSourceTurn() const { return ZParentReportLink::Turn(mParentLink); }

  // I_ControlReport
  void MarkDirty() override { dirty = true; }
  I_ControlReport* get_RootReport() override { return mRoot; }
  // The report band's "name"; empty without one.
  const std::wstring& get_Name() override;
  // The main cursor with a new reference; a dirty query is built and run first.
  Cursor get_Cursor() override;
  // The root report's data source, else that of the root's cursor; null when neither exists.
  DataSource get_DataSource() override;
  // The top report's: "en-US" in the fixed environment, else the project's locale.
  const std::wstring& get_LocaleName() override;
  fbl::smart_ptr<fbl::I_Value> get_GenerationDate() override;
  fbl::smart_ptr<fbl::I_Value> get_GenerationDateTime() override;
  fbl::smart_ptr<fbl::I_Value> get_GenerationTime() override;
  std::vector<ZPropertyField> ParseMacros(const std::wstring& text) override;
  std::wstring ExpandMacros(const std::vector<ZPropertyField>& macros) override;
  // The page being drawn, else the pages generated so far (a multi-page owner's first).
  int32_t get_PageNumber() override;
  double get_UnitsPerMillimetreX() override { return pageSetup.scaleX; }
  double get_UnitsPerMillimetreY() override { return pageSetup.scaleY; }
  // One cache for the root report and all its nested reports, made on first use.
  LT::LBitmapCache* get_BitmapCache() override;
  ZSummaryDescriptor* get_Summary(int32_t index) override;
  const LT::LBitmap* get_CheckmarkPicture() override;
  const LT::LBitmap* get_CheckmarkEmptyPicture() override;
  I_ControlScript* get_ScriptContext() override;

  // I_ScriptReport (engine/ReportScriptLink.cpp)
  fbl::zsql::I_ZReportEx& ReportInterface() override { return *this; }
  I_ControlReport& ControlReport() override { return *this; }
  ZReportScripts& Scripts() override;
  I_ScriptReport* get_ScriptParent() override { return mParent; }
  int32_t get_ColumnCount() override;
  int32_t get_ColumnNumber() override;
  std::optional<ZScriptParameter> FindParameter(const std::wstring& name) override;
  void StoreParameter(const std::wstring& name, const std::wstring& text, uint32_t kind) override;
  void StartNewPage() override { NewPage(true); }
  std::vector<ZControl*> get_ScriptControls() override;
  ZControlInstance* FindCurrentInstance(ZControl& control) override;
  Cursor get_MainCursor() override { return query.cursor; }
  DataSource get_OwnDataSource() override { return query.dataSource; }
  bool TakeExpressionWarning() override;
  SortFields get_SortFields() override;
  void put_SortFields(const SortFields& fields) override;
  ZScriptWatermark get_Watermark() override;
  void put_Watermark(const ZScriptWatermark& watermark) override;
  ZScriptPageState get_PageState() override;
  bool NewColumn() override;
  void PrintInsideFolder(const std::wstring& folder, const std::wstring& inside, uint32_t type, uint32_t start,
                         uint32_t end) override;

  // Stores the parameter; the query becomes dirty when its text refers to the name.
  void SetParameter(const fbl::String& name, const fbl::String& value, uint32_t kind);
  // The orientation change of put_PaperOrientationLandscape.
  void SetOrientation(uint32_t orientation);
  // A report's paper before its definition is read: A4 portrait at zoom 100.
  void ApplyPageDefaults();
  // Generates the pages when the report is dirty (a nested report: every time), with
  // everything it places moved right by the origin.
  void PreprocessAllPages(int32_t horizontalOrigin = 0);
  // Ends the current page and starts the next; entering the reports places their page
  // headers and footers. Raises ZPagesLimitException at the page limit.
  void NewPage(bool enterReports);
  // A nested report's query for the owner's next record: the text, the parameters of its
  // data binding and the bind values; the query runs at once.
  void SetMainQuery(const std::wstring& text, const std::wstring& parameterText, Binds binds);
  // Every control looks its columns up again in the next cursor.
  void ResetFieldBindings();
  // The locale name is looked up again on its next use.
  void ForgetLocaleName() { mLocaleComputed = false; }
  // A property of the report band; null without a band or without the property.
  const LT::LSceneProperty* BandProperty(std::wstring_view name) const;
  bool HasReportBand() const;
  // The log text, taken out; and text added to it (the log of a page report moves here).
  std::wstring TakeLogText();
  void AppendLogText(const std::wstring& text);

  // The state the engine's parts share. Page set-up goes through the operations above.
  ZPageSetup pageSetup;
  ZReportSettings settings;
  ZWatermark watermark;
  ZQueryState query;
  std::map<std::wstring, std::wstring> subReportDefinitions;  // by report ID; the root's is used
  std::vector<std::unique_ptr<ZSummaryDescriptor>> summaries;  // in control order
  bool dirty = true;  // the pages must be generated again
  // Root: nested reports their controls let go of. Pages may still hold instances of their
  // controls, so they are freed when the next generation has dropped the pages.
  std::vector<std::unique_ptr<ZReport>> retiredReports;
  bool showLayout = false;
  bool fixedEnvironment = false;

 private:
  // The top report's only; before `gen`, whose roll-back point is registered in it.
  std::unique_ptr<ZRootGenerationState> mRootGen;

 public:
  ZGenerationState gen;    // this report's state of page generation
  // The run's pages and what goes with them: the top report's, for every report in it.
  ZRootGenerationState& RootGen() const { return *mRoot->mRootGen; }
  int32_t drawnPage = -1;  // the page being drawn, 1-based; -1 until one is drawn

 private:
  // What every constructor does first.
  void Start(Project* project);
  void StoreCursor(Cursor cursor);
  void LinkDataSource(DataSource source);
  void LoadDefinition(std::wstring&& definition);
  // The data-source constructors' load: an empty definition is logged and loads nothing.
  void LoadSourceDefinition(std::wstring&& definition);
  // The report that keeps this report's log: the multi-page owner, else the root.
  ZReport* get_LogKeeper();
  void AppendPagePrefix(std::wstring& entry, const ZReport& keeper);
  // Frees every block still handed out, each by its kind.
  void FreeHandedOutBlocks();
  // What every print runs first: the "pre_print" script, then page generation when dirty.
  void PreparePrinting();
  // PrintToDisk's work once the file is known.
  void PrintToFile(const LT::LOutputFile& file, uint32_t type, uint32_t start, uint32_t end);
  void LoadCheckmarkPictures();
  // A change of a parameter the query names, asked for while the run reads records: logged,
  // and true when it is refused.
  bool RefusedWhileReading(const std::wstring& name, const std::wstring& value, uint32_t kind);

  // The lock every public call holds (ReportCall.h): the root report's, so that a nested
  // report's calls from inside pass through.
  fbl::Thread_Mutex_Win& CallLock() const { return mRoot->mCallLock; }

  mutable fbl::Thread_Mutex_Win mMutex;  // page set-up, the log and the handed-out blocks
  mutable fbl::Thread_Mutex_Win mCallLock;
  Project* mProject = nullptr;
  // A report keeps its project alive: it reads the project's items and locale to its end.
  // A member, so a constructor that throws lets it go too.
  fbl::smart_ptr<Project> mProjectHold;
  ZReport* mRoot = this;
  ZReport* mParent = nullptr;
  ZReport* mMultiPageOwner = nullptr;
  bool mProjectInMemory = false;

  bool mLogEnabled = false;
  bool mLoading = false;  // a top report is loading its definition
  std::wstring mLogIndent;
  std::wstring mLogText;              // used on the log keeper
  const ZReport* mLastLogWriter = nullptr;

  std::wstring mLocaleName;
  bool mLocaleComputed = false;
  bool mExpressionWarned = false;
  bool mCheckmarksLoaded = false;
  LT::LBitmap mCheckmark;
  LT::LBitmap mCheckmarkEmpty;
  std::unique_ptr<LT::LBitmapCache> mBitmapCache;  // the root's only
  std::map<void*, uint32_t> mHandedOutBlocks;  // block -> kind
  // Made on first use; it outlives the report data, whose controls release their compiled
  // scripts through it.
  std::unique_ptr<ZReportScripts> mScripts;

 public:
  // Late in the order, so the controls go before the state they use.
  std::shared_ptr<ZReportData> data;

 private:
  ZParentReportLink mParentLink;  // last: cleared before anything else goes
};

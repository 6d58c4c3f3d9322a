#include "project/ZProjectZDB.h"

#include <ctime>

#include "platform/client/ClientContext.h"
#include "platform/kernel/KernelScope.h"
#include "platform/kernel/SqlDatabase.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"
#include "platform/shared/InterfaceTable.h"
#include "project/ProjectManager.h"
#include "project/ProjectStatements.h"

namespace fbl::zsql {

ZProjectZDB::ZProjectZDB(smart_ptr<I_Disk_Location> location, bool remote)
    : ForeignPlugin_imp(static_cast<I_ZProjectEx*>(this)),
      mLocation(std::move(location)),
      mRemote(remote),
      mIdCounter(static_cast<int64_t>(std::time(nullptr))) {}

ZProjectZDB::~ZProjectZDB() {
  try {
    Close();
  } catch (...) {  // a destructor reports nothing; Close already ignores the kernel's errors
  }
}

void* ZProjectZDB::QueryInterface(uint32_t id) const {
  static const INTERFACE_ITEM table[] = {{kIID_ZProjectEx, InterfaceOffset<I_ZProjectEx>(this)},
                                         {kIID_ZProject, InterfaceOffset<I_ZProjectEx>(this)},
                                         {kIID_ForeignPlugin, InterfaceOffset<I_ForeignPlugin>(this)},
                                         {0, 0}};
  return InterfaceTableQueryInterface(this, table, id);
}

smart_ptr<I_Cursor> ZProjectZDB::Select(const String& sql) {
  return mSqlDatabase->SqlSelect(sql, kLocationClient, kLockReadOnly, kForwardOnly, nullptr);
}

uint32_t ZProjectZDB::Execute(const String& sql, smart_ptr<BindValues> binds) {
  return mSqlDatabase->SqlExecute(sql, std::move(binds));
}

void ZProjectZDB::ThrowNotOpen() const { throw xOSFileError(kErrorProjectNotOpen, get_DatabaseName()); }

// --- opening and creating ---

void ZProjectZDB::OpenLocal(bool create) {
  if (!mSqlDatabase) {
    mSqlDatabase = CreateLocalSQLDatabase(mLocation->get_IsRAM() ? kStorageRAM : kStorageDisk, false);
    mDatabase = mSqlDatabase ? mSqlDatabase->get_Database() : nullptr;
  }
  if (!mDatabase) return;
  try {
    mDatabase->put_Location(mLocation);
    if (create) {
      mDatabase->Create();
    } else {
      mDatabase->Open();
    }
    mOpen = mDatabase->get_IsOpen();
  } catch (...) {
    mOpen = false;
    throw;
  }
}

void ZProjectZDB::Open(bool inMemory) {
  StGlobalEngineLock lock;
  if (mRemote) {
    // The host opened the server's database and keeps it: its state is taken as it is.
    if (mDatabase) mOpen = mDatabase->get_IsOpen();
  } else if (mLocation) {
    OpenLocal(false);
  }
  if (!get_IsOpen()) return;
  Register(inMemory);
  // IDs come from a counter started at the clock: items added in the last seconds before
  // the project was closed may lie ahead of it.
  RaiseIdCounter();
}

void ZProjectZDB::Create(bool inMemory) {
  StGlobalEngineLock lock;
  StEnableKernel kernel;
  if (mDatabase && mDatabase->get_IsOpen()) {
    mOpen = true;
  } else if (mRemote) {
    // The check needs the database's own name: the project's is empty until it is open.
    if (I_HostServerConnection* connection = GetClientContext().serverConnection) {
      if (!connection->CheckDatabase(mDatabase ? mDatabase->get_Name() : String())) {
        throw xConnectionError(kErrorServerRefused);
      }
    }
    mOpen = mDatabase && mDatabase->get_IsOpen();
  } else if (mLocation) {
    OpenLocal(true);
  }
  if (!mOpen) return;
  Register(inMemory);
  RaiseIdCounter();
}

// A project whose table cannot be brought up to date is not left half open: it is closed and
// unregistered before the error passes on.
void ZProjectZDB::Register(bool inMemory) {
  ProjectManager::get_ProjectManager().RegisterProject(this);
  try {
    UpdateProjectSchema(inMemory);
  } catch (...) {
    ProjectManager::get_ProjectManager().UnRegisterProject(this);
    if (!mRemote && mDatabase) {
      try {
        mDatabase->Close();
      } catch (...) {  // the schema's error is the one the caller hears
      }
    }
    mOpen = false;
    throw;
  }
}

void ZProjectZDB::RaiseIdCounter() {
  try {
    // IDs are decimal texts: compared as text, "999" would be the largest.
    smart_ptr<I_Cursor> cursor = Select(kSelectMaxId);
    if (!cursor || !cursor->FirstRecord()) return;
    smart_ptr<I_Field> field = cursor->get_Field(1);
    smart_ptr<I_Value> value = field ? field->get_Value() : nullptr;
    if (!value || value->get_IsNull()) return;
    const int64_t max = value->get_LLong();
    if (max >= mIdCounter) mIdCounter = max + 1;
  } catch (...) {  // a table without IDs leaves the counter at the clock
  }
}

void ZProjectZDB::UpdateProjectSchema(bool inMemory) {
  smart_ptr<I_Cursor> tables;
  try {
    tables = Select(kSelectProjectTable);
  } catch (...) {  // no answer counts as no table
  }
  if (!tables || tables->get_RecordCount() == 0) {
    mInMemory = inMemory;
    CreateProjectTable(inMemory);
    AddItem(L"/", L"System", L"Global");
    return;
  }
  if (mRemote) {
    tables->FirstRecord();
    smart_ptr<I_Field> storage = FieldNamed(tables.get(), L"fld_storage_type");
    smart_ptr<I_Value> value = storage ? storage->get_Value() : nullptr;
    mInMemory = value && value->get_String() == String(L"RAM");
    UpdateServerColumns();
  } else if (!mDatabase->get_IsReadOnly()) {
    IndexNameColumn();
  }
  smart_ptr<I_Cursor> reports = SelectReports();
  smart_ptr<I_Field> data = FieldNamed(reports.get(), L"Data");
  mBinaryData = data && data->QueryInterface(I_FldBlob::kInterfaceId) && data->get_Type() != kTypeText;
}

void ZProjectZDB::UpdateServerColumns() {
  try {
    smart_ptr<I_Cursor> columns = Select(kSelectLockColumn);
    if (!columns || columns->get_RecordCount() == 0) Execute(kAddLockColumns);
  } catch (...) {  // a server without temporary columns has no locks
  }
}

void ZProjectZDB::IndexNameColumn() {
  try {
    smart_ptr<I_Cursor> unindexed = Select(kSelectNameUnindexed);
    if (unindexed && unindexed->get_RecordCount() == 1) {
      Execute(kIndexNameColumn);
      mDatabase->Flush();
    }
  } catch (...) {  // the index only speeds look-ups up
  }
}

void ZProjectZDB::CreateProjectTable(bool inMemory) {
  try {
    Execute(CreateProjectTableStatement(inMemory, mRemote));
  } catch (...) {  // the Global item's insert then fails and reports nothing either, as asked
  }
}

// --- closing ---

void ZProjectZDB::Flush() {
  StGlobalEngineLock lock;
  StEnableKernel kernel;
  try {
    if (mDatabase) mDatabase->Flush();
  } catch (...) {  // every change is committed already
  }
}

void ZProjectZDB::Close() {
  StGlobalEngineLock lock;
  StEnableKernel kernel;
  ProjectManager::get_ProjectManager().UnRegisterProject(this);
  // A server project's database is the host's: it stays open.
  if (mRemote || !mDatabase) return;
  try {
    mDatabase->Close();
    mOpen = false;
  } catch (...) {  // the project stays open and usable
  }
}

void ZProjectZDB::CloseAndDrop() {
  StGlobalEngineLock lock;
  StEnableKernel kernel;
  if (get_IsOpen()) Close();
  if (mDatabase) mDatabase->Drop();
}

// --- state ---

bool ZProjectZDB::get_IsOpen() const {
  StGlobalEngineLock lock;
  return mOpen && mSqlDatabase && mDatabase;
}

bool ZProjectZDB::get_DatabaseFlag() const {
  StGlobalEngineLock lock;
  // The kernel's only flag of a database object here is whether it is open.
  return mDatabase && mDatabase->get_IsOpen();
}

bool ZProjectZDB::get_IsRemote() const {
  StGlobalEngineLock lock;
  return mRemote.load();
}

bool ZProjectZDB::get_IsReadOnly() const {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) throw xFeatureError(kErrorNotInited, "get_IsReadOnly() for not-inited project");
  return mDatabase->get_IsReadOnly();
}

String ZProjectZDB::get_DatabaseName() const {
  StGlobalEngineLock lock;
  return get_IsOpen() ? mDatabase->get_Name() : String();
}

String ZProjectZDB::get_DatabasePath() const {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) return String();
  smart_ptr<I_Location> location = mDatabase->get_Location();
  return location ? location->get_Path() : String();
}

String ZProjectZDB::get_Locale() {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) throw xFeatureError(kErrorNotInited, "get_Locale() for not-inited project");
  if (!mLocaleCached) {
    try {
      smart_ptr<I_Cursor> cursor = Select(L"GET PROPERTY LocaleName OF DATABASE");
      if (cursor && cursor->FirstRecord()) {
        smart_ptr<I_Field> field = cursor->get_Field(1);
        smart_ptr<I_Value> value = field ? field->get_Value() : nullptr;
        mLocale = value ? value->get_String() : String();
        mLocaleCached = true;
      }
    } catch (...) {  // a database without a locale gives the empty text
    }
  }
  return mLocale;
}

void ZProjectZDB::put_Locale(const String& locale) {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) throw xFeatureError(kErrorNotInited, "put_Locale() for not-inited project");
  try {
    Execute(String(L"SET PROPERTY LocaleName OF DATABASE TO ") + SqlLiteral(locale));
    mLocale = locale;
    mLocaleCached = true;
  } catch (...) {  // the cache keeps what the database holds
  }
}

void ZProjectZDB::put_Location(smart_ptr<I_Disk_Location> location) {
  StGlobalEngineLock lock;
  mLocation = std::move(location);
}

smart_ptr<I_SqlDatabase> ZProjectZDB::get_SqlDatabase() {
  StGlobalEngineLock lock;
  return mSqlDatabase;
}

void ZProjectZDB::put_SqlDatabase(smart_ptr<I_SqlDatabase> database) {
  StGlobalEngineLock lock;
  mDatabase = database ? database->get_Database() : nullptr;
  mSqlDatabase = std::move(database);
}

smart_ptr<I_Field> ZProjectZDB::FieldNamed(const I_Cursor* cursor, const String& name) {
  if (!cursor) return nullptr;
  String wanted = name;
  wanted.toLower();
  for (uint16_t i = 1; i <= cursor->get_FieldCount(); ++i) {
    smart_ptr<I_Field> field = cursor->get_Field(i);
    String own = field ? field->get_Name() : String();
    if (own.toLower() == wanted) return field;
  }
  return nullptr;
}

smart_ptr<I_ZProject> CreateZProject(smart_ptr<I_Disk_Location> location) {
  return smart_ptr<I_ZProject>(new ZProjectZDB(std::move(location), false));
}

smart_ptr<I_ZProject> CreateZProject() { return smart_ptr<I_ZProject>(new ZProjectZDB(nullptr, true)); }

}  // namespace fbl::zsql

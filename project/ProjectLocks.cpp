#include "platform/shared/EngineLock.h"
#include "project/ProjectStatements.h"
#include "project/ZProjectZDB.h"

// Locks are advisory marks on a server project's items: a text and the server's time, fresh
// for under five minutes. Errors of the server only mean "no lock".

namespace fbl::zsql {

String ZProjectZDB::get_ItemLock(const String& id) {
  StGlobalEngineLock lock;
  if (!mRemote || !get_IsOpen()) return String();
  try {
    smart_ptr<I_Cursor> cursor = Select(String(L"SELECT \"LockInfo\" FROM \"Project\" WHERE \"ID\"=") +
                                        SqlLiteral(id) +
                                        L" AND datediff( NOW(), \"LockTime\", 'minute' ) < 5");
    smart_ptr<I_Field> info = FieldNamed(cursor.get(), L"LockInfo");
    if (!info || !cursor->FirstRecord()) return String();
    smart_ptr<I_Value> value = info->get_Value();
    return value && !value->get_IsNull() ? value->get_String() : String();
  } catch (...) {
    return String();
  }
}

bool ZProjectZDB::put_ItemLock(const String& id, const String& text) {
  StGlobalEngineLock lock;
  if (!mRemote || !get_IsOpen()) return false;
  // A release leaves both columns NULL: the lock text "NULL" would read as a holder's name.
  const String set = text.isEmpty() ? String(L"\"LockInfo\"=NULL, \"LockTime\"=NULL")
                                    : String(L"\"LockInfo\"=") + SqlLiteral(text) + L", \"LockTime\"=NOW()";
  try {
    Execute(String(L"UPDATE \"Project\" SET ") + set + L" WHERE \"ID\"=" + SqlLiteral(id));
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace fbl::zsql

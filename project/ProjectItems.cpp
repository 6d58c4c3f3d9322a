/*
 * Stores and reads project items through SQL on the open database. Public operations take the
 * global engine lock, check that the project is open, or writable for a change, and then run one
 * or more statements through Select or Execute. Reads of a field go through FieldText, which hides
 * whether the column holds text or bytes. Changes to a name, path or row share ChangeItem, while
 * adding an item has its own loop for finding a free ID. Some operations turn a database error
 * into an empty result and others let it reach the caller, so check which before relying on
 * either.
 */
#include <string>

#include "LT/io/Base64.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/ValueBinary.h"
#include "project/ProjectStatements.h"
#include "project/ZProjectZDB.h"

// Items are rows of table "Project". Every text a statement compares or stores is pasted as
// a quoted literal with its quotes doubled; item data travels as a bind value. A binary
// "Data" column (tables made elsewhere) holds the text's UTF-8 bytes, read back the same way.

namespace fbl::zsql {
namespace {

// Inserts tried before an add gives up on IDs other hosts keep taking.
constexpr int kIdAttempts = 16;

// The one place that builds the ID condition, so the ID is quoted alike in every statement that
// uses it.
String WhereId(const String& id) { return String(L" WHERE \"ID\"=") + SqlLiteral(id); }

String TextOfBytes(const std::string& bytes) {
  return String(bytes.data(), static_cast<int32_t>(bytes.size()), "UTF-8");
}

smart_ptr<BindValues> OneBind(smart_ptr<I_Value> value) {
  smart_ptr<BindValues> binds(new BindValues);
  binds->AddItem(std::move(value));
  return binds;
}

}  // namespace

String ZProjectZDB::FieldText(I_Field& field) {
  auto* blob = static_cast<I_FldBlob*>(field.QueryInterface(I_FldBlob::kInterfaceId));
  // A text column can offer the blob interface too, but its value is already text, so only the
  // other blob types are decoded from bytes.
  if (blob && field.get_Type() != kTypeText) {
    std::string bytes(blob->get_DataSize(), '\0');
    // Cut to the count ReadData reports; otherwise a short read would leave zero characters at the
    // end of the text.
    bytes.resize(blob->ReadData(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return TextOfBytes(bytes);
  }
  smart_ptr<I_Value> value = field.get_Value();
  // A null field and an empty text both come back empty, so callers cannot tell them apart.
  return value && !value->get_IsNull() ? value->get_String() : String();
}

bool ZProjectZDB::CanWrite() const { return get_IsOpen() && !mDatabase->get_IsReadOnly(); }

// Counts up before use, so the counter holds the last ID handed out: at 41 the next ID is "42".
String ZProjectZDB::NextId() { return String().append(++mIdCounter); }

String ZProjectZDB::AddItem(const String& path, const String& type, const String& name) {
  StGlobalEngineLock lock;
  if (!CanWrite()) return String();
  // "ID<tab>name" gives the item its own ID; the name alone is what must be new.
  String id;
  String itemName = name;
  // "42<tab>Sales" gives ID "42" and name "Sales". With the tab in front the ID is empty, and a
  // counted one is used instead.
  if (const int32_t tab = name.find(L'\t'); tab >= 0) {
    id = name.left(tab);
    itemName = name.mid(tab + 1);
  }
  try {
    smart_ptr<I_Cursor> same = Select(String(L"SELECT \"Data\" FROM \"Project\" WHERE \"Name\"=") +
                                      SqlLiteral(itemName) + L" AND \"Path\"=" + SqlLiteral(path) +
                                      L" AND \"Type\"=" + SqlLiteral(type));
    // Name, path and type together must be new; the same name under another path or type is
    // accepted.
    if (same && same->get_RecordCount() > 0) return String();
  } catch (...) {  // no answer: the item counts as new, and the table's own checks stay
  }
  // Taken even when the item brings its own ID, so the counter moves on with each add that gets
  // this far.
  const String counted = NextId();
  const bool ownId = !id.isEmpty();
  if (!ownId) id = counted;
  // Another host with the file open counts from the same clock and the same largest ID: an
  // ID it took meanwhile is passed, and the insert tried again.
  for (int attempt = 1;; ++attempt) {
    try {
      Execute(String(L"INSERT INTO \"Project\" (\"Name\", \"Type\", \"Path\", \"ID\", \"Comment\") VALUES (") +
              SqlLiteral(itemName) + L", " + SqlLiteral(type) + L", " + SqlLiteral(path) + L", " + SqlLiteral(id) +
              L", '')");
      mDatabase->Flush();
      return id;
    } catch (...) {
      // Tries again only if a row with this ID exists, since a new ID would not cure another
      // failure. An ID the caller chose is not exchanged for a different one, and the sixteenth
      // failure ends the loop.
      if (ownId || attempt == kIdAttempts || !HoldsId(id)) return String();
    }
    RaiseIdCounter();
    id = NextId();
  }
}

// Takes no lock of its own, as AddItem already holds it. A failed query counts as "not held",
// which makes AddItem stop instead of repeating the insert.
bool ZProjectZDB::HoldsId(const String& id) {
  try {
    smart_ptr<I_Cursor> cursor = Select(String(L"SELECT 1 FROM \"Project\"") + WhereId(id));
    return cursor && cursor->get_RecordCount() > 0;
  } catch (...) {
    return false;
  }
}

uint32_t ZProjectZDB::get_ItemCount() {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) return 0;
  try {
    smart_ptr<I_Cursor> cursor = Select(L"SELECT count(*) FROM \"Project\"");
    // The count is the first column of the only record, and columns are numbered from 1.
    smart_ptr<I_Field> count = cursor && cursor->FirstRecord() ? cursor->get_Field(1) : nullptr;
    smart_ptr<I_Value> value = count ? count->get_Value() : nullptr;
    return value ? static_cast<uint32_t>(value->get_LLong()) : 0;
  } catch (...) {
    return 0;
  }
}

void ZProjectZDB::GetItem(uint32_t index, String& id, String& name, String& path, String& type, String& comment) {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) return;
  smart_ptr<I_Cursor> cursor = Select(L"SELECT * FROM \"Project\"");
  // index + 1 in 64 bits: the last index must not wrap round to record 0.
  if (!cursor || index >= cursor->get_RecordCount() || !cursor->put_Position(index + 1)) return;
  const smart_ptr<I_Field> fields[] = {FieldNamed(cursor.get(), L"ID"), FieldNamed(cursor.get(), L"Name"),
                                       FieldNamed(cursor.get(), L"Path"), FieldNamed(cursor.get(), L"Type"),
                                       FieldNamed(cursor.get(), L"Comment")};
  // All five columns are checked before the first output is written, so a table lacking one does
  // not leave the caller with a half-filled item.
  for (const auto& field : fields) {
    if (!field) return;
  }
  // Must keep the order of the fields array, because the two are paired by position.
  String* outputs[] = {&id, &name, &path, &type, &comment};
  for (size_t i = 0; i < 5; ++i) *outputs[i] = FieldText(*fields[i]);
}

String ZProjectZDB::get_ItemData(const String& id) {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) return String();
  try {
    smart_ptr<I_Cursor> cursor = Select(String(L"SELECT \"Data\" FROM \"Project\"") + WhereId(id));
    smart_ptr<I_Field> data = FieldNamed(cursor.get(), L"data");
    // The field is fetched first and read only once the cursor stands on a record; an unknown ID
    // has no record and gives an empty text.
    if (!data || !cursor->FirstRecord()) return String();
    return FieldText(*data);
  } catch (...) {
    return String();
  }
}

bool ZProjectZDB::put_ItemData(const String& id, const String& text) {
  StGlobalEngineLock lock;
  if (!CanWrite()) return false;
  smart_ptr<I_Value> value;
  if (mBinaryData) {
    const std::string bytes = text.getBufferA("UTF-8");
    value = smart_ptr<I_Value>(new Value_binary(bytes.data(), static_cast<uint32_t>(bytes.size())));
  } else {
    // The limit is one above the text's length, so nothing is cut: five characters get a limit of
    // 6.
    value = smart_ptr<I_Value>(new Value_string(static_cast<uint32_t>(text.length()) + 1));
    value->put_String(text);
  }
  const uint32_t changed =
      Execute(String(L"UPDATE \"Project\" SET \"Data\"=:1") + WhereId(id), OneBind(std::move(value)));
  mDatabase->Flush();
  // False means that no row has this ID. A database error is not caught here and reaches the
  // caller, unlike in get_ItemData.
  return changed > 0;
}

bool ZProjectZDB::put_ItemComment(const String& id, const String& comment) {
  StGlobalEngineLock lock;
  if (!CanWrite()) return false;
  return Execute(String(L"UPDATE \"Project\" SET \"Comment\"=") + SqlLiteral(comment) + WhereId(id)) > 0;
}

String ZProjectZDB::get_ItemType(const String& id) {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) return String();
  smart_ptr<I_Cursor> cursor = Select(String(L"SELECT \"Type\" FROM \"Project\"") + WhereId(id));
  smart_ptr<I_Field> type = FieldNamed(cursor.get(), L"type");
  if (!type || !cursor->FirstRecord()) return String();
  return FieldText(*type);
}

// Runs the statement that RenameItem, MoveItem or DeleteItem built. A statement that touches no
// row gives false and skips the flush, as there is nothing to write out.
bool ZProjectZDB::ChangeItem(const String& sql) {
  StGlobalEngineLock lock;
  if (!CanWrite() || Execute(sql) == 0) return false;
  mDatabase->Flush();
  return true;
}

bool ZProjectZDB::RenameItem(const String& id, const String& name) {
  return ChangeItem(String(L"UPDATE \"Project\" SET \"Name\"=") + SqlLiteral(name) + WhereId(id));
}

bool ZProjectZDB::MoveItem(const String& id, const String& path) {
  return ChangeItem(String(L"UPDATE \"Project\" SET \"Path\"=") + SqlLiteral(path) + WhereId(id));
}

bool ZProjectZDB::DeleteItem(const String& id) { return ChangeItem(String(L"DELETE FROM \"Project\"") + WhereId(id)); }

std::vector<uint8_t> ZProjectZDB::get_ItemDataByName(const String& type, const String& name, const String& path) {
  StGlobalEngineLock lock;
  if (!get_IsOpen()) return {};
  try {
    smart_ptr<I_Cursor> cursor = Select(String(L"SELECT \"Data\" FROM \"Project\" WHERE \"Type\"=") +
                                        SqlLiteral(type) + L" AND \"Name\"=" + SqlLiteral(name) +
                                        L" AND \"Path\"=" + SqlLiteral(path));
    smart_ptr<I_Field> data = FieldNamed(cursor.get(), L"data");
    if (!data || !cursor->FirstRecord()) return {};
    // The stored text is Base64, so FieldText first yields the characters and the decoder then the
    // bytes. If several rows match, the first is used; no match, a closed project and an error all
    // give an empty vector.
    return LT::Base64Decode(FieldText(*data).wstr());
  } catch (...) {
    return {};
  }
}

}  // namespace fbl::zsql

/*
 * Opens project files and looks up items in them. OpenProjectFile has InspectFile classify an
 * existing file first, and hands it to the project layer only if its kind allows. Both lookups
 * walk the items through ForEachItem in index order and compare in memory, so the first match
 * wins.
 */
#include "host/ProjectFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/HostError.h"
#include "host/Text.h"
#include "include/zreport/DataSourceFactories.h"
#include "platform/shared/DiskLocation.h"
#include "platform/shared/Exceptions.h"

namespace zrhost {
namespace {

struct ItemRow {
  fbl::String id, name, path, type, comment;
};

// Calls visit for each item until it answers true.
void ForEachItem(fbl::zsql::I_ZProjectEx& project, const std::function<bool(const ItemRow&)>& visit) {
  const uint32_t count = project.get_ItemCount();
  for (uint32_t i = 0; i < count; ++i) {
    ItemRow row;
    // The order is ID, name, path, type, comment. All five have the same type, so a swapped pair
    // would compile and give wrong matches.
    project.GetItem(i, row.id, row.name, row.path, row.type, row.comment);
    if (visit(row)) return;
  }
}

// What an existing file is, looked at read-only: opening a project makes its table, which must
// not happen to another database named by mistake, and a damaged file must say so rather than
// look like no project or a read-only one.
enum class FileKind { kProject, kOtherDatabase, kNoDatabase, kDamaged };

struct Inspection {
  FileKind kind;
  // Shown to the user as part of the error message; empty for the other kinds.
  std::string reason;  // kDamaged: the database layer's
};

Inspection InspectFile(const std::string& path) {
  std::error_code error;
  // Must come before the header test, which an empty file would fail as no database. Counted as
  // another database, it can still be turned into a project by add.
  if (std::filesystem::file_size(path, error) == 0 && !error) return {FileKind::kOtherDatabase, ""};  // SQLite's empty database
  // A file of another kind is told by its first bytes, before the database layer logs about it.
  std::ifstream file(path, std::ios::binary);
  char header[16] = {};
  // The text has 15 characters and its closing zero makes 16, so the comparison covers the whole
  // header. A file shorter than that fails the read.
  if (!file.read(header, sizeof header) || std::memcmp(header, "SQLite format 3", sizeof header) != 0) {
    return {FileKind::kNoDatabase, ""};
  }
  try {
    const auto source = fbl::zsql::Create_DataSource_zSQLite_local(Widen(path), true);
    const auto cursor = source->SqlSelect(L"SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Project'",
                                          fbl::zsql::kLocationClient, fbl::zsql::kLockReadOnly,
                                          fbl::zsql::kForwardOnly, nullptr);
    // A null cursor counts like an empty result: the file is a database without the project table.
    return {cursor && cursor->get_RecordCount() > 0 ? FileKind::kProject : FileKind::kOtherDatabase, ""};
  } catch (const fbl::xException& e) {
    // The header was right but the database layer could not read on, so its own message is kept as
    // the reason.
    return {FileKind::kDamaged, Narrow(e.get_ErrorString().wstr())};
  }
}

// A label can be rendered by name like a report; FindItem, by contrast, tells the two types apart.
bool IsReport(const fbl::String& type) { return type == fbl::String(L"Report") || type == fbl::String(L"Label"); }

}  // namespace

ProjectPtr OpenProjectFile(const std::string& path, bool create) {
  std::error_code error;
  const bool exists = std::filesystem::is_regular_file(path, error);
  if (!exists && !create) throw HostError("project file not found: " + path);
  if (exists) {
    const Inspection found = InspectFile(path);
    if (found.kind == FileKind::kDamaged) throw HostError(path + " cannot be read, it may be damaged: " + found.reason);
    if (found.kind == FileKind::kNoDatabase) throw HostError(path + " is not a project file: it is no database");
    // With create, a database without the table goes on to Open, which makes it.
    if (found.kind == FileKind::kOtherDatabase && !create) {
      throw HostError(path + " is not a project file: it holds no project table (zreport project FILE add makes one)");
    }
  }
  fbl::smart_ptr<fbl::zsql::I_ZProject> made = fbl::zsql::CreateZProject(fbl::CreateDiskLocation(path.c_str()));
  ProjectPtr project(static_cast<fbl::zsql::I_ZProjectEx*>(made->QueryInterface(fbl::zsql::kIID_ZProjectEx)));
  if (exists) {
    project->Open();
  } else {
    project->Create();
  }
  // The results of Open and Create are judged by this state alone, so a project that is returned
  // is an open one.
  if (!project->get_IsOpen()) throw HostError("cannot open the project file " + path);
  return project;
}

std::wstring FindItem(fbl::zsql::I_ZProjectEx& project, const std::wstring& type, const std::wstring& name,
                      const std::wstring& path) {
  std::wstring id;
  // The comparison is exact, case included. Without a match id stays empty, which callers read as
  // "none".
  ForEachItem(project, [&](const ItemRow& row) {
    if (row.type.wstr() != type || row.name.wstr() != name || row.path.wstr() != path) return false;
    id = row.id.wstr();
    return true;
  });
  return id;
}

// Looks at name and type but not at the path. The names passed on the way are collected for the
// error message, which is needed only after a full walk, when the list is complete: with Report A,
// Query B and Label C, asking for D lists "A, C".
std::wstring ReportDefinition(fbl::zsql::I_ZProjectEx& project, const std::wstring& name) {
  std::wstring id;
  std::string names;
  ForEachItem(project, [&](const ItemRow& row) {
    if (!IsReport(row.type)) return false;
    if (row.name.wstr() == name) {
      id = row.id.wstr();
      return true;
    }
    names += (names.empty() ? "" : ", ") + Narrow(row.name.wstr());
    return false;
  });
  if (id.empty()) {
    throw HostError("the project holds no report \"" + Narrow(name) + "\"" +
                    (names.empty() ? std::string(" (it holds none)") : " (it holds " + names + ")"));
  }
  std::wstring definition = project.get_ItemData(id).wstr();
  // An item may exist with empty data; stopping here names the report, so callers get a text that
  // is not empty.
  if (definition.empty()) throw HostError("the report \"" + Narrow(name) + "\" of the project has no definition");
  return definition;
}

}  // namespace zrhost

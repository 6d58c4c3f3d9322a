#pragma once

#include <gtest/gtest.h>

#include <string>

#include "include/zreport/Project.h"
#include "platform/client/Connection.h"
#include "platform/client/LocalServer.h"
#include "platform/shared/DiskLocation.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

namespace zrtest {

using ProjectPtr = fbl::smart_ptr<fbl::zsql::I_ZProjectEx>;

inline ProjectPtr AsProjectEx(fbl::smart_ptr<fbl::zsql::I_ZProject> project) {
  return ProjectPtr(static_cast<fbl::zsql::I_ZProjectEx*>(project->QueryInterface(fbl::zsql::kIID_ZProjectEx)));
}

// A local project on a file of a temporary folder, and server projects on a folder standing in
// for a server at 127.0.0.1:kPort.
class ProjectTest : public ::testing::Test {
 public:
  static constexpr uint16_t kPort = 15999;

 protected:
  void SetUp() override { fbl::zclient::MapLocalServer(L"127.0.0.1", kPort, {serverDir.path().string(), false, nullptr}); }
  void TearDown() override { fbl::zclient::UnmapLocalServer(L"127.0.0.1", kPort); }

  ProjectPtr Local(const std::string& name = "project.db") const {
    return AsProjectEx(fbl::zsql::CreateZProject(fbl::CreateDiskLocation(dir.file(name).string().c_str())));
  }

  // The server's database `name`, opened (made when missing) the way a host does.
  fbl::smart_ptr<fbl::zsql::I_SqlDatabase> ServerDatabase(const std::wstring& name = L"projects") {
    fbl::zclient::ZorvaneInitC(0xA00000);
    connection = fbl::zclient::CreateConnection(L"127.0.0.1", L"user", L"secret", "UTF-8", kPort, 5, "");
    connection->Open();
    auto db = fbl::zclient::CreateSqlDatabase(connection);
    db->get_Database()->put_Location(fbl::smart_ptr<fbl::I_Location>(new fbl::Location(name)));
    db->get_Database()->Create();
    return db;
  }

  ProjectPtr Server(const std::wstring& name = L"projects") {
    ProjectPtr project = AsProjectEx(fbl::zsql::CreateZProject());
    project->put_SqlDatabase(ServerDatabase(name));
    return project;
  }

  TempDir dir;
  TempDir serverDir;
  fbl::smart_ptr<fbl::I_Connection> connection;
};

}  // namespace zrtest

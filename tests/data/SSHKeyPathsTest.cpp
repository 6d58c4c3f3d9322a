/*
 * Checks how SSH key and known-hosts paths are completed from the user's home folder, and where
 * that folder is taken from. The fixture builds a temporary home and points HOME at it, then
 * ResolveSSHPaths changes the settings in place and the tests compare the outcome.
 */
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/SSHKeyPaths.h"
#include "platform/client/ClientContext.h"
#include "support/EnvironmentScope.h"
#include "support/ItemProject.h"
#include "support/TempDir.h"

namespace {

using fbl::zsql::SSHTunnelSettings;

// A home folder with an ECDSA key (no ed25519 one), a known-hosts file and a key elsewhere.
class SSHKeyPaths : public ::testing::Test {
 protected:
  // The members are built before this body runs, so HOME already names the temporary folder. The
  // files hold only "x", as just their presence matters.
  SSHKeyPaths() {
    std::filesystem::create_directories(home.file(".ssh"));
    std::filesystem::create_directories(home.file("keys"));
    for (const char* file : {".ssh/id_ecdsa", ".ssh/id_rsa", ".ssh/known_hosts", "keys/remote_key"})
      zrtest::WriteFile(home.file(file), "x");
    remote.put_RemoteFlag(true);
  }

  std::wstring InHome(const char* file) const { return home.file(file).wstring(); }

  // Has to be declared before homeVariable, which takes its path.
  zrtest::TempDir home;
  zrtest::EnvironmentScope homeVariable{"HOME", home.path().string()};
  zrtest::ItemProject remote;
  zrtest::ItemProject local;
};

TEST_F(SSHKeyPaths, OpenKeysComeFromTheUserFolder) {
  struct Case {
    const char* name;
    fbl::zsql::I_ZProjectEx* project;
    SSHTunnelSettings given;
    std::wstring keyPath;
    std::wstring knownHosts;
  };
  auto with = [](std::wstring key, std::wstring password, std::wstring knownHosts, std::wstring pin) {
    SSHTunnelSettings s;
    s.keyPath = std::move(key);
    s.password = std::move(password);
    s.knownHostsPath = std::move(knownHosts);
    s.hostKeyFingerprint = std::move(pin);
    return s;
  };
  const std::wstring knownHosts = InHome(".ssh/known_hosts");
  // A relative key moves to the home folder only for a remote project and only if the file exists
  // there; otherwise it stays as written. With neither key nor password, id_ecdsa is taken
  // although id_rsa exists too. The known-hosts file is filled in unless one is given or a host
  // key is pinned.
  const Case cases[] = {
      {"remote project, relative key", &remote, with(L"keys/remote_key", L"", L"", L""), InHome("keys/remote_key"),
       knownHosts},
      {"local project, relative key", &local, with(L"keys/remote_key", L"", L"", L""), L"keys/remote_key", knownHosts},
      {"no project, relative key", nullptr, with(L"keys/remote_key", L"", L"", L""), L"keys/remote_key", knownHosts},
      {"remote project, key not in the folder", &remote, with(L"keys/none", L"", L"", L""), L"keys/none", knownHosts},
      {"remote project, absolute key", &remote, with(L"/etc/key", L"", L"", L""), L"/etc/key", knownHosts},
      {"neither key nor password: the first default key", nullptr, with(L"", L"", L"", L""), InHome(".ssh/id_ecdsa"),
       knownHosts},
      {"a password: no key", nullptr, with(L"", L"pw", L"", L""), L"", knownHosts},
      {"a pinned host key: no known-hosts file", nullptr, with(L"k", L"", L"", L"SHA256:x"), L"k", L""},
      {"a known-hosts file of its own", nullptr, with(L"k", L"", L"/etc/hosts_keys", L""), L"k", L"/etc/hosts_keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Works on a copy, since the call overwrites its argument and the given password is compared
    // afterwards.
    SSHTunnelSettings settings = c.given;
    fbl::zsql::ResolveSSHPaths(c.project, settings);
    EXPECT_EQ(settings.keyPath, c.keyPath);
    EXPECT_EQ(settings.knownHostsPath, c.knownHosts);
    EXPECT_EQ(settings.password, c.given.password);
  }
}

TEST_F(SSHKeyPaths, NothingIsFilledInFromAFolderWithout) {
  std::filesystem::remove_all(home.file(".ssh"));
  SSHTunnelSettings settings;
  fbl::zsql::ResolveSSHPaths(&remote, settings);
  EXPECT_EQ(settings.keyPath, L"");
  EXPECT_EQ(settings.knownHostsPath, L"");
  settings.keyPath = L"keys/remote_key";
  // Hides the fixture's HOME with a folder that was never created, so the relative key finds no
  // file and stays as it is.
  zrtest::EnvironmentScope noFolder("HOME", home.file("gone").string());
  fbl::zsql::ResolveSSHPaths(&remote, settings);
  EXPECT_EQ(settings.keyPath, L"keys/remote_key");
}

TEST(ClientContext, BaseLocationIsTheHomeFolder) {
  {
    zrtest::EnvironmentScope home("HOME", "/srv/someone");
    const fbl::ClientContext context = fbl::GetClientContext();
    ASSERT_TRUE(context.client);
    EXPECT_EQ(context.client->get_BaseLocation()->get_PathUTF8(), "/srv/someone");
  }
  // An empty HOME counts as none, and the folder comes from the password database entry of the
  // effective user.
  zrtest::EnvironmentScope home("HOME", "");
  EXPECT_EQ(fbl::GetClientContext().client->get_BaseLocation()->get_PathUTF8(), getpwuid(geteuid())->pw_dir);
}

}  // namespace

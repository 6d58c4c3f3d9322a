/*
 * Looks for SSH files under the client's base folder and puts the paths it finds into the tunnel
 * settings; a file not found leaves its setting unchanged.
 */
#include "data/SSHKeyPaths.h"

#include "include/zreport/Project.h"
#include "platform/client/ClientContext.h"

namespace fbl::zsql {
namespace {

// The existing file `name` in the user's folder; empty when there is none.
std::wstring InUserFolder(const std::wstring& name) {
  const ClientContext context = GetClientContext();
  if (!context.client) return L"";
  const smart_ptr<I_Location> base = context.client->get_BaseLocation();
  // A location without the disk interface counts as a missing file.
  auto* folder = base ? static_cast<I_Disk_Location*>(base->QueryInterface(I_Disk_Location::kInterfaceId)) : nullptr;
  if (!folder || !folder->get_Exists()) return L"";
  const smart_ptr<I_Disk_Location> child = folder->get_ChildLocation(String(name));
  auto* file = child ? static_cast<I_Disk_Location*>(child->QueryInterface(I_Disk_Location::kInterfaceId)) : nullptr;
  return file && file->get_Exists() ? file->get_Path().wstr() : L"";
}

std::wstring FirstInUserFolder(std::initializer_list<const wchar_t*> names) {
  for (const wchar_t* name : names) {
    if (std::wstring path = InUserFolder(name); !path.empty()) return path;
  }
  return L"";
}

}  // namespace

void ResolveSSHPaths(I_ZProjectEx* project, SSHTunnelSettings& settings) {
  if (!settings.keyPath.empty() && settings.keyPath.front() != L'/' && project && project->get_RemoteFlag()) {
    if (std::wstring path = InUserFolder(settings.keyPath); !path.empty()) settings.keyPath = path;
  }
  // A key is looked for only without a password, because ConnectSSHSession refuses settings that
  // hold both or neither.
  if (settings.keyPath.empty() && settings.password.empty())
    settings.keyPath = FirstInUserFolder({L".ssh/id_ed25519", L".ssh/id_ecdsa", L".ssh/id_rsa"});
  // HostKeyTrusted needs every given source to match, so adding a file beside a pinned fingerprint
  // could turn away a host that the fingerprint alone accepts.
  if (settings.knownHostsPath.empty() && settings.hostKeyFingerprint.empty())
    settings.knownHostsPath = InUserFolder(L".ssh/known_hosts");
}

}  // namespace fbl::zsql

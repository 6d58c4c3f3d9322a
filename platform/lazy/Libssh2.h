#pragma once

#include <libssh2.h>

#include "platform/lazy/LazyLibrary.h"

// The SSH library of tunnels, opened on first use (LazyLibrary.h): the functions the engine calls,
// under their own names, for the code in namespace fbl and inside it. A new one needs its line
// here, else the shared library fails to link with an undefined reference to it.
namespace fbl {

extern LazyLibrary gLibssh2;

ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_connect);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_disconnect);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_free);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_get_identity);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_init);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_list_identities);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_agent_userauth);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_channel_close);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_channel_direct_tcpip_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_channel_eof);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_channel_free);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_channel_read_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_channel_write_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_exit);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_hostkey_hash);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_init);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_knownhost_checkp);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_knownhost_free);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_knownhost_init);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_knownhost_readfile);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_block_directions);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_disconnect_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_free);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_handshake);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_hostkey);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_init_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_last_error);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_set_blocking);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_session_set_timeout);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_userauth_keyboard_interactive_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_userauth_list);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_userauth_password_ex);
ZR_LAZY_FUNCTION(gLibssh2, libssh2_userauth_publickey_fromfile_ex);

}  // namespace fbl

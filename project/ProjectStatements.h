#pragma once

#include "platform/shared/String.h"

namespace fbl::zsql {

// The statements of the project store, in the kernel's dialect.

inline constexpr const wchar_t* kSelectProjectTable = L"SELECT * FROM( SHOW TABLES ) WHERE \"fld_Name\"='Project'";
inline constexpr const wchar_t* kSelectLockColumn =
    L"SELECT * FROM( SHOW COLUMNS FROM \"Project\" ) WHERE \"fld_Name\"='LockInfo'";
inline constexpr const wchar_t* kAddLockColumns =
    L"ALTER TABLE \"Project\" ADD \"LockInfo\" STRING(80) TEMPORARY, ADD \"LockTime\" DATETIME TEMPORARY";
inline constexpr const wchar_t* kSelectNameUnindexed =
    L"SELECT 1 FROM ( GET PROPERTY \"Indexed\" OF field \"Project\".\"Name\" ) WHERE \"Indexed\" = 0";
inline constexpr const wchar_t* kIndexNameColumn =
    L"ALTER TABLE \"Project\" CHANGE COLUMN \"Name\" VARCHAR (2044) NOT NULL INDEXED";
// IDs are decimal texts, so the largest is found among their numbers.
inline constexpr const wchar_t* kSelectMaxId = L"SELECT max(CAST(\"ID\" AS INTEGER)) FROM \"Project\"";
inline constexpr const wchar_t* kSelectReports =
    L"SELECT \"Name\", \"Data\" FROM \"Project\" WHERE \"Type\"='Report' OR \"Type\"='Label' ORDER BY \"Name\"";

// CREATE SYSTEM (or RAM) TABLE "Project"; a server's table has the temporary lock columns.
String CreateProjectTableStatement(bool inMemory, bool remote);

// text as an SQL string literal: in single quotes, its own quotes doubled.
String SqlLiteral(const String& text);

}  // namespace fbl::zsql

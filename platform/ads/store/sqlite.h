#pragma once
// A thin layer over SQLite: one connection, prepared statements with bound parameters (SQL
// text is always a constant of this library, never built from data), and transactions that
// roll back unless committed. Failures map to the platform's status codes.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/base/status.h"

namespace plat::ads::store {

// The status code of an SQLite result code.
HRESULT StatusFromSqlite(int code);

class Database;

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql);
  // A statement from the connection's cache of prepared statements (prepared afresh when the
  // cached one is still in use); it is reset, not finalised, when done.
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(Statement&& other) noexcept
      : stmt_(other.stmt_), status_(other.status_), cached_(other.cached_) {
    other.stmt_ = nullptr;
  }
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  HRESULT status() const { return status_; }

  Statement& Bind(int index, std::int64_t value);
  Statement& BindText(int index, std::string_view text);
  Statement& BindBlob(int index, std::string_view bytes);
  Statement& BindNull(int index);

  // True for a row; false at the end or on failure (see status()).
  bool Step();
  // Runs a statement that returns no rows; resets it for the next use.
  HRESULT Run();
  void Reset();

  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  bool IsNull(int column) const;

 private:
  void Release();

  sqlite3_stmt* stmt_ = nullptr;
  HRESULT status_ = S_OK;
  bool cached_ = false;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens (and with `create`, creates) the file. A missing file without `create` is
  // ERROR_DS_SERVER_DOWN: the directory is not there to answer.
  HRESULT Open(const std::filesystem::path& file, bool create);
  // Runs constant SQL (schema creation, pragmas).
  HRESULT Exec(const char* sql);
  sqlite3* handle() const { return db_; }

 private:
  friend class Statement;
  sqlite3* db_ = nullptr;
  std::unordered_map<const char*, sqlite3_stmt*> cache_;  // keyed by the SQL constant
};

class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  HRESULT status() const { return status_; }
  HRESULT Commit();

 private:
  Database& db_;
  HRESULT status_;
  bool open_ = false;
};

// A read that sees one state of the file and takes its lock once.
class ReadTransaction {
 public:
  explicit ReadTransaction(Database& db) : db_(db), open_(SUCCEEDED(db.Exec("BEGIN"))) {}
  ~ReadTransaction() {
    if (open_) db_.Exec("COMMIT");
  }

 private:
  Database& db_;
  bool open_;
};

}  // namespace plat::ads::store

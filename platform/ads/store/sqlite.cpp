/*
 * Implements the SQLite wrapper: result codes become platform status codes, statements are
 * prepared, bound, stepped and read, and a connection keeps a cache of prepared statements that
 * Statement objects borrow. A Statement built from a Database takes the cached handle when it is
 * idle and only resets it when done; otherwise it owns a fresh handle and finalises it. Failures
 * found while stepping are kept in the statement's status until Reset. Transactions begin with
 * BEGIN IMMEDIATE and roll back in their destructor unless Commit ran.
 */
#include "platform/ads/store/sqlite.h"

#include <cerrno>

#include "platform/ads/core/ads_status.h"

namespace plat::ads::store {

HRESULT StatusFromSqlite(int code) {
  // Masking keeps the primary code, so an extended code maps like its base code. For example,
  // SQLITE_IOERR_READ (0x10A) masks to SQLITE_IOERR (10), which becomes kStatusServerDown.
  switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return S_OK;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return E_ACCESSDENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return HresultFromWin32(ERROR_DS_BUSY);
    case SQLITE_NOMEM:
      return E_OUTOFMEMORY;
    case SQLITE_FULL:
      return HresultFromWin32(ERROR_DISK_FULL);
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
      return kStatusServerDown;
    case SQLITE_CONSTRAINT:
      return kStatusConstraintViolation;
    default:
      return HresultFromWin32(ERROR_DS_OPERATIONS_ERROR);
  }
}

namespace {

// An I/O failure because the disk (or the user's quota) is full is a full disk to the user,
// not a directory that went away.
HRESULT StatusOf(sqlite3* db, int code) {
  const int primary = code & 0xFF;
  if (db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL)) {
    // sqlite3_system_errno reports the OS error of the connection's last failing call. Only that
    // errno separates a full disk or quota from other I/O failures.
    const int error = sqlite3_system_errno(db);
    if (error == ENOSPC || error == EDQUOT) return HresultFromWin32(ERROR_DISK_FULL);
  }
  return StatusFromSqlite(code);
}

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) {
  status_ = StatusFromSqlite(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr));
}

Statement::Statement(Database& db, const char* sql) {
  // The cache is keyed by the pointer to the SQL constant, not by its text. operator[] inserts a
  // null slot the first time a constant is seen.
  sqlite3_stmt*& cached = db.cache_[sql];
  // A busy cached handle belongs to another live Statement mid-iteration. Sharing it would corrupt
  // that iteration, so a private handle is prepared below and finalised on release.
  if (cached && !sqlite3_stmt_busy(cached)) {
    stmt_ = cached;
    cached_ = true;
    return;
  }
  status_ = StatusFromSqlite(sqlite3_prepare_v2(db.db_, sql, -1, &stmt_, nullptr));
  // Only an empty slot is filled, so the busy case above keeps its uncached handle. A failed
  // prepare leaves the slot null, and the next use tries again.
  if (!cached && stmt_) {
    cached = stmt_;
    cached_ = true;
  }
}

Statement::~Statement() { Release(); }

// A cached handle is only reset and unbound so that the next borrower starts clean. The connection
// still owns it and finalises it in its destructor.
void Statement::Release() {
  if (cached_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    Release();
    stmt_ = other.stmt_;
    status_ = other.status_;
    cached_ = other.cached_;
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::BindText(int index, std::string_view text) {
  if (stmt_)
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  if (stmt_)
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (stmt_) sqlite3_bind_null(stmt_, index);
  return *this;
}

bool Statement::Step() {
  if (!stmt_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // The error stays in status_ until Reset, so callers can tell the end of rows from a failure
  // after Step returns false.
  if (rc != SQLITE_DONE) status_ = StatusOf(sqlite3_db_handle(stmt_), rc);
  return false;
}

HRESULT Statement::Run() {
  // A statement that never prepared reports its preparation failure instead of running.
  if (!stmt_) return FAILED(status_) ? status_ : E_UNEXPECTED;
  const int rc = sqlite3_step(stmt_);
  // SQLITE_ROW also counts as success, but only the first step is taken before the reset.
  HRESULT hr = rc == SQLITE_DONE || rc == SQLITE_ROW ? S_OK : StatusOf(sqlite3_db_handle(stmt_), rc);
  Reset();
  return hr;
}

void Statement::Reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  status_ = S_OK;
}

std::int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  // sqlite3_column_blob returns the column's raw bytes for text too, so embedded zero bytes
  // survive. A NULL column yields an empty string.
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

bool Statement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::~Database() {
  // Cached statements must be finalised before sqlite3_close, which otherwise fails with
  // SQLITE_BUSY and leaves the connection open. Uncached Statements must be destroyed before their
  // Database.
  for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

HRESULT Database::Open(const std::filesystem::path& file, bool create) {
  // SQLITE_OPEN_NOMUTEX puts the connection in multi-thread mode, so it must not be used from two
  // threads at once.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    HRESULT hr = StatusOf(db_, rc);
    if ((rc & 0xFF) == SQLITE_CANTOPEN && hr != HresultFromWin32(ERROR_DISK_FULL)) hr = kStatusServerDown;
    // sqlite3_open_v2 usually returns a handle even on failure, and that handle still needs
    // closing.
    sqlite3_close(db_);
    db_ = nullptr;
    return hr;
  }
  // Waits up to 5000 ms for another process's lock before returning SQLITE_BUSY, which maps to
  // ERROR_DS_BUSY.
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_extended_result_codes(db_, 0);
  return S_OK;
}

HRESULT Database::Exec(const char* sql) {
  return StatusOf(db_, sqlite3_exec(db_, sql, nullptr, nullptr, nullptr));
}

Transaction::Transaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock now, so a conflicting writer shows up here as a failed status
  // rather than partway through the transaction's writes.
  status_ = db_.Exec("BEGIN IMMEDIATE");
  open_ = SUCCEEDED(status_);
}

Transaction::~Transaction() {
  if (open_) db_.Exec("ROLLBACK");
}

HRESULT Transaction::Commit() {
  if (!open_) return FAILED(status_) ? status_ : E_UNEXPECTED;
  // open_ is cleared first so that the destructor does not issue a second ROLLBACK after a failed
  // COMMIT has already rolled back here.
  open_ = false;
  HRESULT hr = db_.Exec("COMMIT");
  if (FAILED(hr)) db_.Exec("ROLLBACK");
  return hr;
}

}  // namespace plat::ads::store

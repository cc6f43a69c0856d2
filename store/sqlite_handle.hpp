#pragma once

#include <sqlite3.h>

#include <memory>

namespace tallio::store {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// An owning connection handle: the connection is closed when the handle goes away.
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

}  // namespace tallio::store

#pragma once

#include <sqlite3.h>

#include "base/result.hpp"

namespace tallio::services::backup {

// A restore never loses an invoice record. `restored` is the data rebuilt from a backup; `today` the
// current data, only read. When the restored records are the first of today's, each record made since
// is carried into `restored` with its id, in order, together with what it belongs to: the issued
// invoice whole (row, lines, the invoice it rectifies, and its client when the restored data lacks
// it), or, for a record of an invoice the restored data already holds as issued, that invoice's state
// (status, payment day, time of the last change); the chains' anchors then become today's. A
// restored record that today's data lacks or holds otherwise (another chain, another issuer, records
// missing in between) refuses the restore. What was sent to the tax agency is today's too: today's
// send queue rows and answers replace the restored ones with the same keys. Runs as one transaction on
// `restored`.
Status carry_newer_records(sqlite3* restored, sqlite3* today);

}  // namespace tallio::services::backup

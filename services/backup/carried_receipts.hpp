#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "services/backup/backup_places.hpp"
#include "services/backup/data_fingerprint.hpp"

namespace tallio::services::backup {

// The receipts of expenses travel in a backup as carried files named "receipts/<stored name>": the
// files the backup's data links to, byte for byte. A restore writes them beside their place first
// and puts them in place with the database, as its journal says.

// The stored name a backup's entry names, when the entry is a receipt's.
std::optional<std::string_view> receipt_of_entry(std::string_view entry);

// Adds to `files` the receipt of every link in `copy` (a copy of the database about to be sealed), read
// from the receipts folder, and sorts `files` by name. A file already missing from the folder is left
// out: the data still names it, and its receipt reports it missing.
Status add_receipt_files(const BackupPlaces& places, sqlite3* copy, std::vector<StoredFile>& files);

// Writes each receipt `files` carries beside its place in the receipts folder, refusing one whose
// bytes do not match its name, and lists them in the restore's journal.
Status stage_receipts(const BackupPlaces& places, const std::vector<StoredFile>& files,
                      nlohmann::json& journal);

// Puts the staged receipts the journal lists in place. Safe to run again after an interruption.
Status apply_receipts(const BackupPlaces& places, const nlohmann::json& journal);

// Removes receipts staged and not put in place.
void remove_staged_receipts(const BackupPlaces& places);

}  // namespace tallio::services::backup

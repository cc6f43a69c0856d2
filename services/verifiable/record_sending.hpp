#pragma once

#include "services/folders.hpp"
#include "services/verifiable/agency_client.hpp"
#include "services/verifiable/record_sender.hpp"

// The program's sending of records: a RecordSender on the real clock that opens the configuration
// folder's database for each turn and sends to the environment record_mode names, presenting the
// certificate `credential` gives.
namespace tallio::services::verifiable {

class RecordSending {
public:
    RecordSending(const FolderResolver& folders, CredentialSource credential);
    void start() { sender_.start(); }
    void wake() { sender_.wake(); }
    void stop() { sender_.stop(); }

private:
    SystemSendClock clock_;
    RecordSender sender_;
};

}  // namespace tallio::services::verifiable

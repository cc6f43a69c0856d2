#pragma once

#include <string>
#include <vector>

#include "base/result.hpp"
#include "services/about/system_identity.hpp"
#include "services/verifiable/send_queue.hpp"

// The SOAP request that sends records to the tax agency (SistemaFacturacion.wsdl, operation
// RegFactuSistemaFacturacion, document/literal): the registration message of records_xml() in the
// envelope's body, with what sending adds to it.
namespace tallio::services::verifiable {

// The envelope of one message: 1 to kMaxRecordsPerMessage records of one issuer. When the records are
// late the Cabecera says so (RemisionVoluntaria/Incidencia = S); a record sent again as a correction
// carries Subsanacion = S (an alta) and RechazoPrevio = S when the agency had rejected it.
Result<std::string> send_envelope(const MessageIssuer& issuer, const about::SystemIdentity& system,
                                  const std::vector<QueuedRecord>& records);

}  // namespace tallio::services::verifiable

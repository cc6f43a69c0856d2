#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

// The tax agency's answer to a RegFactuSistemaFacturacion message (RespuestaSuministro.xsd): the
// message's secure verification code (CSV), its state, the seconds to wait before the next message,
// and one line per record with the record's state and, where there is one, the agency's error.
namespace tallio::services::verifiable {

// The agency's code for a record it already holds: the record counts as accepted.
inline constexpr std::int64_t kDuplicateRecordCode = 3000;

struct AnswerLine {
    std::string issuer_tax_id;         // IDFactura/IDEmisorFactura
    std::string number;                // IDFactura/NumSerieFactura
    std::string issue_date;            // IDFactura/FechaExpedicionFactura, DD-MM-YYYY
    std::string operation;             // Operacion/TipoOperacion: "Alta" or "Anulacion"
    std::string state;                 // EstadoRegistro: "Correcto", "AceptadoConErrores" or "Incorrecto"
    std::optional<std::int64_t> code;  // CodigoErrorRegistro
    std::string description;           // DescripcionErrorRegistro
};

struct AgencyAnswer {
    std::string csv;     // empty when the agency gave none
    std::string status;  // EstadoEnvio: "Correcto", "ParcialmenteCorrecto", "Incorrecto"
    std::optional<std::int64_t> wait_seconds;  // TiempoEsperaEnvio
    std::vector<AnswerLine> lines;
};

// A SOAP fault: the agency refused the whole message (its faultcode and faultstring).
struct AgencyFault {
    std::string code;
    std::string message;
};

struct ParsedAnswer {
    std::optional<AgencyAnswer> answer;
    std::optional<AgencyFault> fault;
};

// Reads the body of an HTTP answer: a SOAP envelope whose body holds RespuestaRegFactuSistemaFacturacion
// or a Fault. Fails, saying why, for text that is not XML or holds neither; a line without its
// EstadoRegistro or with a code that is not a number fails too.
Result<ParsedAnswer> parse_agency_answer(std::string_view xml);

}  // namespace tallio::services::verifiable

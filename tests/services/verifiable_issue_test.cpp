#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <vector>

#include "services/verifiable/issuing.hpp"
#include "services/verifiable/record_store.hpp"
#include "services/verifiable/record_values.hpp"
#include "services/verifiable/verify_records.hpp"
#include "support/record_signing.hpp"
#include "verifiable_fixture.hpp"

namespace tallio::testing {
namespace {

using services::verifiable::cancel_invoice;
using services::verifiable::InvoiceRecord;
using services::verifiable::issue_invoice;
using services::verifiable::LocalTime;
using services::verifiable::record_to_json;
using services::verifiable::verify_invoice_records;
using ::testing::HasSubstr;

class IssueInvoice : public VerifiableTest {
protected:
    Result<InvoiceRecord> issue(std::int64_t id, const LocalTime& now = at(12, 0)) {
        return issue_invoice(database_.connection().value(), id, now, tallio::testing::no_certificate());
    }
    Result<InvoiceRecord> cancel(std::int64_t id, const LocalTime& now = at(12, 0)) {
        return cancel_invoice(database_.connection().value(), id, now, tallio::testing::no_certificate());
    }
    nlohmann::ordered_json verify() { return verify_invoice_records(database_.connection().value()).value(); }
    std::string status(std::int64_t id) const {
        return query_text("SELECT status FROM documents WHERE id = " + std::to_string(id)).value_or("?");
    }
};

TEST_F(IssueInvoice, IssueCancelAndRectifyMakeOneChainOfThreeThatTheVerifierAccepts) {
    const auto client = add_client("García Diseño", "12345678Z");
    const auto invoice = add_invoice("F-1", client, 100);
    const auto rectifying = add_invoice("R-1", client, -10);
    execute("INSERT INTO invoice_rectifications (document_id, rectified_document_id) VALUES (" +
            std::to_string(rectifying) + ", " + std::to_string(invoice) + ")");

    auto issued = issue(invoice, at(12, 0));
    ASSERT_TRUE(issued) << issued.error();
    auto cancelled = cancel(invoice, at(12, 5));
    ASSERT_TRUE(cancelled) << cancelled.error();
    auto rectified = issue(rectifying, at(12, 10));
    ASSERT_TRUE(rectified) << rectified.error();

    const auto& a = issued->chain;
    EXPECT_EQ(
        a.hash_input,
        "IDEmisorFactura=B12345674&NumSerieFactura=F-1&FechaExpedicionFactura=10-03-2025&TipoFactura=F1&"
        "CuotaTotal=21.00&ImporteTotal=121.00&Huella=&FechaHoraHusoGenRegistro=2025-03-10T12:00:00+01:00");
    const auto& b = cancelled->chain;
    EXPECT_EQ(b.hash_input,
              "IDEmisorFacturaAnulada=B12345674&NumSerieFacturaAnulada=F-1&"
              "FechaExpedicionFacturaAnulada=10-03-2025&Huella=" +
                  a.hash + "&FechaHoraHusoGenRegistro=2025-03-10T12:05:00+01:00");
    const auto& c = rectified->chain;
    EXPECT_EQ(c.invoice_type, "R1");
    EXPECT_EQ(c.previous_hash, b.hash);
    EXPECT_EQ(c.grand_total, "-12.10");
    const auto snapshot = nlohmann::json::parse(rectified->snapshot);
    EXPECT_EQ(snapshot["rectified"]["number"], "F-1");
    EXPECT_EQ(snapshot["rectified"]["issue_date"], "10-03-2025");
    EXPECT_EQ(snapshot["lines"][0]["concept"], "Diseño web");
    EXPECT_EQ(snapshot["client"]["tax_id"], "12345678Z");
    EXPECT_EQ(snapshot["issuer"]["name"], "Acme Estudio S.L.");

    EXPECT_EQ(status(invoice), "cancelled");
    EXPECT_EQ(status(rectifying), "sent");
    EXPECT_EQ(verify(), nlohmann::ordered_json::parse(R"({"ok": true, "checked": 3, "broken": null})"));

    EXPECT_EQ(
        record_to_json(issued.value()),
        nlohmann::ordered_json::parse(
            R"({"id": 1, "document_id": 1, "kind": "alta", "issuer_tax_id": "B12345674", "number": "F-1",
                      "issue_date": "10-03-2025", "invoice_type": "F1", "tax_total": "21.00",
                      "grand_total": "121.00", "previous_hash": "", "hash": ")" +
            a.hash + R"(", "generated_at": "2025-03-10T12:00:00+01:00",
                      "qr_url": "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQRNoVerifactu?nif=B12345674&numserie=F-1&fecha=10-03-2025&importe=121.00"})"));
    EXPECT_EQ(record_to_json(cancelled.value())["qr_url"], "");

    for (const InvoiceRecord* record : {&issued.value(), &cancelled.value(), &rectified.value()}) {
        std::printf("%-9s %-3s %-3s %s %s\n",
                    std::string(services::verifiable::kind_name(record->chain.kind)).c_str(),
                    record->chain.number.c_str(), record->chain.invoice_type.c_str(),
                    record->chain.generated_at.c_str(), record->chain.hash.c_str());
    }
}

TEST_F(IssueInvoice, TheVerifierNamesARecordEditedByHand) {
    const auto client = add_client("García Diseño", "12345678Z");
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(issue(add_invoice("F-" + std::to_string(n), client), at(12, n)));
    // Only someone who removes the guard can change a record.
    execute(
        "DROP TRIGGER invoice_records_no_update;"
        "UPDATE invoice_records SET grand_total = '12.10' WHERE number = 'F-2'");

    EXPECT_EQ(verify(), nlohmann::ordered_json::parse(
                            R"({"ok": false, "checked": 2,
                                "broken": {"id": 2, "number": "F-2", "position": 2, "reason": "hash_input"}})"));

    // A record rewritten with a matching text and fingerprint breaks the link of the next one.
    execute(
        "UPDATE invoice_records SET grand_total = '121.00' WHERE number = 'F-2';"
        "UPDATE invoice_records SET hash_input = replace(hash_input, 'F-1', 'F-9'), number = 'F-9' "
        "WHERE number = 'F-1'");
    const std::string input = query_text("SELECT hash_input FROM invoice_records WHERE id = 1").value();
    const std::string hash = services::verifiable::fingerprint(input).value();
    execute("UPDATE invoice_records SET hash = '" + hash + "' WHERE id = 1");
    EXPECT_EQ(verify()["broken"],
              nlohmann::ordered_json::parse(
                  R"({"id": 2, "number": "F-2", "position": 2, "reason": "previous_hash"})"));
}

TEST_F(IssueInvoice, TheVerifierNamesTheNewestRecordsDeletedFromTheEndAndIssuingStops) {
    const auto client = add_client("García Diseño", "12345678Z");
    for (int n = 1; n <= 3; ++n) ASSERT_TRUE(issue(add_invoice("F-" + std::to_string(n), client), at(12, n)));
    ASSERT_TRUE(verify()["ok"].get<bool>());
    const auto fourth = add_invoice("F-4", client);
    // Only someone who removes the guard can delete a record. What remains is a sound chain, shorter
    // than the one its anchor names.
    execute("DROP TRIGGER invoice_records_no_delete");
    struct Deletion {
        const char* number;
        int checked;
    };
    for (const auto& [number, checked] : {Deletion{"F-3", 2}, Deletion{"F-2", 1}, Deletion{"F-1", 0}}) {
        SCOPED_TRACE(number);
        execute(std::string("DELETE FROM invoice_records WHERE number = '") + number + "'");
        EXPECT_EQ(verify(), nlohmann::ordered_json::parse(R"({"ok": false, "checked": )" +
                                                          std::to_string(checked) + R"(,
                                    "broken": {"id": 3, "number": "F-3", "position": 3, "reason": "anchor"}})"));
        auto refused = issue(fourth, at(12, 30));
        ASSERT_FALSE(refused);
        EXPECT_THAT(refused.error(), HasSubstr("no termina en su último registro (F-3)"));
        EXPECT_THAT(refused.error(), HasSubstr("«Verificar registros»"));
        EXPECT_EQ(status(fourth), "draft");
    }
}

TEST_F(IssueInvoice, AChainWhoseAnchorIsGoneOrMovedBackIsNamedAtItsEnd) {
    const auto client = add_client("García Diseño", "12345678Z");
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(issue(add_invoice("F-" + std::to_string(n), client), at(12, n)));
    ASSERT_EQ(query_text("SELECT record_id || ' ' || number || ' ' || records FROM chain_anchor"), "2 F-2 2");

    // Anchored at the first record, the chain goes on past it.
    execute(
        "UPDATE chain_anchor SET record_id = 1, number = 'F-1', records = 1, "
        "hash = (SELECT hash FROM invoice_records WHERE id = 1)");
    EXPECT_EQ(verify()["broken"], nlohmann::ordered_json::parse(
                                      R"({"id": 2, "number": "F-2", "position": 2, "reason": "anchor"})"));

    execute("DELETE FROM chain_anchor");
    EXPECT_EQ(verify(), nlohmann::ordered_json::parse(
                            R"({"ok": false, "checked": 2,
                                "broken": {"id": 2, "number": "F-2", "position": 2, "reason": "anchor"}})"));
    auto refused = issue(add_invoice("F-3", client), at(12, 30));
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("no termina en su último registro:"));
}

TEST_F(IssueInvoice, ABrokenOrFutureChainEndRefusesTheNextRecord) {
    const auto client = add_client("García Diseño", "12345678Z");
    ASSERT_TRUE(issue(add_invoice("F-1", client), at(12, 0)));
    const auto second = add_invoice("F-2", client);

    // The last record was made more than one minute after the time now.
    auto early = issue(second, at(11, 58, 59));
    ASSERT_FALSE(early);
    EXPECT_THAT(early.error(), HasSubstr("más de un minuto"));
    ASSERT_TRUE(issue(second, at(11, 59, 0))) << "exactly one minute earlier is still accepted";

    execute(
        "DROP TRIGGER invoice_records_no_update; UPDATE invoice_records SET tax_total = '0.00' WHERE id = 2");
    auto refused = cancel(second, at(12, 30));
    ASSERT_FALSE(refused);
    EXPECT_THAT(refused.error(), HasSubstr("F-2"));
    EXPECT_THAT(refused.error(), HasSubstr("«Verificar registros»"));
    EXPECT_EQ(count("invoice_records"), "2");
    EXPECT_EQ(status(second), "sent");
}

// A break anywhere, not only at the end of the chain being added to, holds every new record back: of
// that issuer and of a new one (another NIF starts a chain of its own), until every chain verifies.
TEST_F(IssueInvoice, ABreakInAnyChainRefusesIssuingAndCancellingUntilItVerifiesAgain) {
    const auto client = add_client("García Diseño", "12345678Z");
    ASSERT_TRUE(issue(add_invoice("F-1", client), at(12, 0)));
    const auto second = add_invoice("F-2", client);
    ASSERT_TRUE(issue(second, at(12, 1)));
    const auto third = add_invoice("F-3", client);
    execute(
        "DROP TRIGGER invoice_records_no_update; UPDATE invoice_records SET tax_total = '0.00' WHERE id = 1");

    const auto refused_with = [&](const Result<InvoiceRecord>& attempt, const char* what) {
        ASSERT_FALSE(attempt) << what;
        EXPECT_THAT(attempt.error(), HasSubstr("rota en el registro 1 (F-1)")) << what;
        EXPECT_THAT(attempt.error(), HasSubstr("No se ha emitido nada.")) << what;
    };
    refused_with(issue(third, at(12, 2)), "issuing after the tail");
    refused_with(cancel(second, at(12, 2)), "cancelling");
    execute("UPDATE company_settings SET tax_id_value = '12345678Z'");
    refused_with(issue(third, at(12, 2)), "the first record of another issuer");
    EXPECT_EQ(count("invoice_records"), "2");
    EXPECT_EQ(status(third), "draft");
    EXPECT_EQ(status(second), "sent");

    execute("UPDATE invoice_records SET tax_total = '21.00' WHERE id = 1");
    auto issued = issue(third, at(12, 3));
    ASSERT_TRUE(issued) << issued.error();
    EXPECT_EQ(issued->chain.issuer_tax_id, "12345678Z");
    EXPECT_EQ(issued->chain.previous_hash, "");
    EXPECT_EQ(verify(), nlohmann::ordered_json::parse(R"({"ok": true, "checked": 3, "broken": null})"));
}

// With the clock up to a minute behind the chain's last record, the new record takes that record's
// time, so that the chain's times never go back.
TEST_F(IssueInvoice, AClockBehindTheLastRecordNeverMakesTheChainGoBackInTime) {
    const auto client = add_client("García Diseño", "12345678Z");
    ASSERT_TRUE(issue(add_invoice("F-1", client), at(12, 0, 30)));
    auto behind = issue(add_invoice("F-2", client), at(12, 0, 0));
    ASSERT_TRUE(behind) << behind.error();
    EXPECT_EQ(behind->chain.generated_at, "2025-03-10T12:00:30+01:00");
    auto later = issue(add_invoice("F-3", client), at(12, 0, 45));
    ASSERT_TRUE(later) << later.error();
    EXPECT_EQ(later->chain.generated_at, "2025-03-10T12:00:45+01:00");
    EXPECT_EQ(verify(), nlohmann::ordered_json::parse(R"({"ok": true, "checked": 3, "broken": null})"));
}

TEST_F(IssueInvoice, IssuingTwiceOrFromTwoConnectionsAtOnceMakesOneRecord) {
    const auto id = add_invoice("F-1", add_client("Ana", "12345678Z"));
    auto first = issue(id);
    auto again = issue(id, at(12, 0, 30));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(again->chain.id, first->chain.id);
    EXPECT_EQ(again->chain.hash, first->chain.hash);

    const auto other = add_invoice("F-2", add_client("Bea", "12345678Z"));
    const auto race = [&] {
        services::HostDatabase window(folders_);
        return issue_invoice(window.connection().value(), other, at(12, 1),
                             tallio::testing::no_certificate());
    };
    auto one = std::async(std::launch::async, race);
    auto two = std::async(std::launch::async, race);
    auto a = one.get();
    auto b = two.get();
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    EXPECT_EQ(a->chain.id, b->chain.id);
    EXPECT_EQ(count("invoice_records"), "2");
    EXPECT_EQ(verify()["ok"], true);
}

TEST_F(IssueInvoice, TypesAndStatuses) {
    // No client tax id and 400.00 € or less: a simplified invoice.
    const auto counter_sale = add_invoice("F-1", add_client("Mostrador", ""), 330.58);
    auto simplified = issue(counter_sale);
    ASSERT_TRUE(simplified) << simplified.error();
    EXPECT_EQ(simplified->chain.invoice_type, "F2");
    EXPECT_EQ(simplified->chain.grand_total, "400.00");
    EXPECT_EQ(simplified->chain.tax_total, "69.42");

    // A foreign client's tax id makes a full invoice; the withholding stays out of the total. The
    // invoice was marked paid before the register was switched on (while it is on, only issuing
    // makes an invoice sent or paid).
    const auto paid = add_invoice("F-2", add_client("Client Ltd", "GB123456789"), 1000);
    execute("UPDATE verifiable_settings SET enabled = 0");
    execute("UPDATE documents SET status = 'paid', paid_date = '2025-03-09' WHERE id = " +
            std::to_string(paid));
    execute("UPDATE verifiable_settings SET enabled = 1");
    auto full = issue(paid, at(12, 1));
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->chain.invoice_type, "F1");
    EXPECT_EQ(full->chain.grand_total, "1210.00");
    EXPECT_EQ(status(paid), "paid") << "only a draft becomes sent";
    EXPECT_EQ(status(counter_sale), "sent");

    // Cancelling: refused before issue, once per invoice, allowed with the switch off.
    const auto draft = add_invoice("F-3", add_client("Carla", "12345678Z"));
    auto not_issued = cancel(draft);
    ASSERT_FALSE(not_issued);
    EXPECT_THAT(not_issued.error(), HasSubstr("no está emitida"));
    execute("UPDATE verifiable_settings SET enabled = 0");
    auto cancelled = cancel(paid, at(12, 2));
    auto twice = cancel(paid, at(12, 3));
    ASSERT_TRUE(cancelled && twice);
    EXPECT_EQ(twice->chain.id, cancelled->chain.id);
    EXPECT_EQ(status(paid), "cancelled");
    EXPECT_EQ(count("invoice_records"), "3");
}

struct Refusal {
    const char* label;
    std::function<std::int64_t(VerifiableTest&)> arrange;  // returns the document to issue
    const char* message;                                   // part of the refusal
};

class IssueRefusal : public IssueInvoice, public ::testing::WithParamInterface<Refusal> {};

TEST_P(IssueRefusal, NamesWhatToFixAndWritesNothing) {
    const Refusal& refusal = GetParam();
    const std::int64_t id = refusal.arrange(*this);
    const auto before = query_text("SELECT group_concat(id || status || number, ',') FROM documents");

    auto refused = issue(id);
    ASSERT_FALSE(refused) << refusal.label << " was issued";
    EXPECT_THAT(refused.error(), HasSubstr(refusal.message)) << refusal.label;
    EXPECT_EQ(count("invoice_records WHERE document_id = " + std::to_string(id)), "0") << refusal.label;
    EXPECT_EQ(query_text("SELECT group_concat(id || status || number, ',') FROM documents"), before)
        << refusal.label;
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, IssueRefusal,
    ::testing::Values(
        Refusal{"issuer tax id missing",
                [](VerifiableTest& test) {
                    test.execute("UPDATE company_settings SET tax_id_value = ''");
                    return test.add_invoice("F-1", test.add_client("Ana", "12345678Z"));
                },
                "Falta el NIF del emisor: rellena «Valor ID»"},
        Refusal{"issuer tax id with a wrong control character",
                [](VerifiableTest& test) {
                    test.execute("UPDATE company_settings SET tax_id_value = 'B12345675'");
                    return test.add_invoice("F-1", test.add_client("Ana", "12345678Z"));
                },
                "El NIF del emisor («Valor ID» en Configuración: B12345675) no es un NIF, NIE o CIF"},
        Refusal{"company name missing",
                [](VerifiableTest& test) {
                    test.execute("UPDATE company_settings SET company_name = ' '");
                    return test.add_invoice("F-1", test.add_client("Ana", "12345678Z"));
                },
                "«Nombre de la empresa»"},
        Refusal{
            "client tax id with a wrong letter",
            [](VerifiableTest& test) { return test.add_invoice("F-1", test.add_client("Ana", "12345678A")); },
            "El NIF del cliente («NIF del cliente»: 12345678A)"},
        Refusal{"simplified invoice over 400 euros",
                [](VerifiableTest& test) { return test.add_invoice("F-1", 0, 330.59); },
                "no puede superar 400,00 €"},
        Refusal{"no lines",
                [](VerifiableTest& test) {
                    return test.add_invoice("F-1", test.add_client("Ana", "12345678Z"), 0);
                },
                "no tiene líneas"},
        Refusal{"dated tomorrow",
                [](VerifiableTest& test) {
                    return test.add_invoice("F-1", test.add_client("Ana", "12345678Z"), 100, "2025-03-11");
                },
                "(11-03-2025) es posterior a hoy"},
        Refusal{"a quote",
                [](VerifiableTest& test) {
                    return test.add_invoice("P-1", test.add_client("Ana", "12345678Z"), 100, "2025-03-10",
                                            "quote");
                },
                "los presupuestos no se registran"},
        Refusal{"registration switched off",
                [](VerifiableTest& test) {
                    test.execute("UPDATE verifiable_settings SET enabled = 0");
                    return test.add_invoice("F-1", test.add_client("Ana", "12345678Z"));
                },
                "está desactivado"},
        Refusal{
            "number already registered",
            [](VerifiableTest& test) {
                const auto other = test.add_invoice("F-7b", test.add_client("Ana", "12345678Z"));
                test.execute(
                    "INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, "
                    "invoice_type, tax_total, grand_total, previous_hash, hash_input, hash, generated_at, "
                    "snapshot) VALUES (" +
                    std::to_string(other) +
                    ", 'alta', 'B12345674', 'F-7', '01-03-2025', 'F1', '1.00', '2.00', '', '', '', "
                    "'2025-03-01T10:00:00+01:00', '{}')");
                return test.add_invoice("F-7", test.add_client("Bea", "12345678Z"));
            },
            "El número F-7 ya está registrado"},
        Refusal{"number outside printable ASCII",
                [](VerifiableTest& test) {
                    return test.add_invoice("F-ñ1", test.add_client("Ana", "12345678Z"));
                },
                "sin acentos"},
        Refusal{"not in euros",
                [](VerifiableTest& test) {
                    const auto id = test.add_invoice("F-1", test.add_client("Ana", "12345678Z"));
                    test.execute("UPDATE documents SET currency_symbol = '$'");
                    return id;
                },
                "en euros"},
        Refusal{"rectifying an invoice that was never issued",
                [](VerifiableTest& test) {
                    const auto client = test.add_client("Ana", "12345678Z");
                    const auto original = test.add_invoice("F-1", client);
                    const auto rectifying = test.add_invoice("R-1", client, -10);
                    test.execute("INSERT INTO invoice_rectifications VALUES (" + std::to_string(rectifying) +
                                 ", " + std::to_string(original) + ")");
                    return rectifying;
                },
                "no está emitida"},
        Refusal{"no such document", [](VerifiableTest&) { return std::int64_t{999}; }, "no existe"}),
    [](const ::testing::TestParamInfo<Refusal>& param_info) {
        std::string name;
        for (const char* c = param_info.param.label; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
}  // namespace tallio::testing

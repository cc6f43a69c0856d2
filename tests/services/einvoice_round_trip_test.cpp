#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "einvoice_fixture.hpp"
#include "services/einvoice/ubl_invoice.hpp"
#include "services/expenses/einvoice_reader.hpp"

namespace tallio::testing {
namespace {

class EinvoiceRoundTrip : public EinvoiceTest {};

// An invoice this program writes as UBL, read back by the import of received invoices, gives the
// amounts the issued invoice has: its base and VAT by rate, the withholding and what is to be paid.
TEST_F(EinvoiceRoundTrip, AWrittenUblReadsBackAsTheSameAmounts) {
    const std::int64_t buyer = client("Ana García", "12345678Z", "Calle Luna 3\n28004 Madrid");
    const struct {
        const char* number;
        double rate, irpf, qty, price;
    } cases[] = {
        {"F-1", 21, 0, 2, 250},
        {"F-2", 21, 15, 1, 800},
        {"F-3", 10, 0, 3, 33.33},
        {"F-4", 4, 7, 7, 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Draft draft;
        draft.number = c.number;
        draft.client_id = buyer;
        draft.rate = c.rate;
        draft.irpf = c.irpf;
        draft.qty = c.qty;
        draft.price = c.price;
        const std::int64_t id = invoice(draft);
        issue(id);
        services::einvoice::IssuedInvoice holder;
        auto model = model_of(id, holder);
        ASSERT_TRUE(model) << model.error();
        auto xml = services::einvoice::ubl_xml(model.value());
        ASSERT_TRUE(xml) << xml.error();

        auto read = services::expenses::read_einvoice(xml.value());
        ASSERT_TRUE(read) << read.error();
        const auto cents = [](double euros) { return static_cast<std::int64_t>(std::llround(euros * 100)); };
        const std::int64_t base = cents(c.qty * c.price);
        const std::int64_t vat = cents(c.qty * c.price * c.rate / 100);
        const std::int64_t withheld = cents(c.qty * c.price * c.irpf / 100);
        EXPECT_EQ(read->format, services::expenses::EinvoiceFormat::ubl);
        EXPECT_EQ(read->number, c.number);
        EXPECT_EQ(read->issue_date, "2025-03-10");
        EXPECT_EQ(read->currency, "EUR");
        EXPECT_EQ(read->seller.tax_id, query_text("SELECT tax_id_value FROM company_settings").value());
        ASSERT_EQ(read->taxes.size(), 1u);
        EXPECT_EQ(read->taxes[0].base_cents, base);
        EXPECT_DOUBLE_EQ(read->taxes[0].rate, c.rate);
        EXPECT_EQ(read->taxes[0].vat_cents, vat);
        EXPECT_EQ(read->withholding_cents, withheld);
        EXPECT_EQ(read->total_cents, base + vat - withheld);
    }
}

}  // namespace
}  // namespace tallio::testing

import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../i18n";
import { installFakeHost, removeFakeHost } from "../testing/fakeHost";
import { receiptHandlers } from "../testing/receiptHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import type { ReadInvoice } from "./einvoiceImport";
import { ExpensesScreen } from "./ExpensesScreen";

vi.setConfig({ testTimeout: 20000 });

let sql: SqliteService;

/** The host's reading of the Facturae fixture (tests/fixtures/einvoice/facturae-invoice.xml). */
const FACTURAE: ReadInvoice = {
  format: "facturae",
  number: "A2026-017",
  issue_date: "2026-02-27",
  seller: {
    name: "Laura Gómez Ruiz",
    tax_id: "12345678Z",
    address: "Avenida del Puerto 12, 3.º B\n46021 Valencia",
    email: "laura.gomez@example.es",
  },
  supplier_id: null,
  taxes: [{ base_cents: 80000, rate: 21, vat_cents: 16800 }],
  withholding_rate: 15,
  withholding_cents: 12000,
  total_cents: 84800,
  keep_as_receipt: true,
};

/** The host's reading of the UBL fixture, whose seller is a stored supplier. */
const UBL: ReadInvoice = {
  format: "ubl",
  number: "PN-2026-0042",
  issue_date: "2026-03-02",
  seller: { name: "Papelería Núñez S.L.", tax_id: "B12345674", address: "", email: "" },
  supplier_id: 3,
  taxes: [
    { base_cents: 10000, rate: 21, vat_cents: 2100 },
    { base_cents: 5000, rate: 10, vat_cents: 501 },
  ],
  withholding_rate: 0,
  withholding_cents: 0,
  total_cents: 17601,
  keep_as_receipt: false,
};

const READS: Record<string, ReadInvoice | string> = {
  "/docs/factura.xsig": FACTURAE,
  "/docs/ubl.xml": UBL,
  "/docs/mal.xml":
    "mal.xml: the totals do not add up: the invoice total is 848.01 but the base, the VAT and the withholding give 848.00",
};
let chosenPath: string | null = null;

beforeEach(() => {
  sql = createSqliteService();
  installFakeHost({
    ...sql.handlers,
    ...receiptHandlers(sql, () => chosenPath),
    read_einvoice: ({ sourcePath }) => {
      const read = READS[String(sourcePath)];
      if (typeof read === "string") throw new Error(read);
      return read;
    },
  });
});
afterEach(() => removeFakeHost());

async function importFile(user: ReturnType<typeof userEvent.setup>, path: string) {
  chosenPath = path;
  await user.click(await screen.findByRole("button", { name: "Importar factura electrónica…" }));
}

describe("importing a received e-invoice", () => {
  it("fills a new expense from a Facturae file; saving creates the supplier and keeps the file", async () => {
    const user = userEvent.setup();
    render(<ExpensesScreen />);
    await importFile(user, "/docs/factura.xsig");

    expect(await screen.findByRole("heading", { name: "Nuevo gasto" })).toBeVisible();
    expect(await screen.findByLabelText("Proveedor")).toHaveDisplayValue(
      "Laura Gómez Ruiz · 12345678Z (nuevo: se creará al guardar)",
    );
    expect(screen.getByLabelText("Número de factura")).toHaveValue("A2026-017");
    expect(screen.getByLabelText("Fecha de expedición")).toHaveValue("2026-02-27");
    expect(screen.getByLabelText("Retención IRPF")).toHaveValue("15");
    expect(screen.getByLabelText("Base imponible")).toHaveValue("800,00");
    expect(screen.getByLabelText("Cuota de IVA")).toHaveValue("168,00");
    expect(screen.getByLabelText("Categoría")).toHaveDisplayValue(
      "Servicios de profesionales independientes",
    );
    const list = screen.getByRole("list", { name: "Justificantes" });
    expect(list).toHaveTextContent("factura.xsig");
    // Nothing stored while the user checks it.
    expect(sql.db.prepare("SELECT count(*) AS n FROM suppliers").get()).toEqual({ n: 0 });

    await user.click(screen.getByRole("button", { name: "Guardar gasto" }));
    expect(await screen.findByRole("table")).toBeVisible();
    expect(sql.db.prepare("SELECT id, name, tax_id, address, email FROM suppliers").all()).toEqual([
      {
        id: 1,
        name: "Laura Gómez Ruiz",
        tax_id: "12345678Z",
        address: "Avenida del Puerto 12, 3.º B\n46021 Valencia",
        email: "laura.gomez@example.es",
      },
    ]);
    expect(
      sql.db
        .prepare(
          "SELECT supplier_id, invoice_number, issue_date, base_cents, vat_cents, irpf_cents FROM expenses",
        )
        .all(),
    ).toEqual([
      {
        supplier_id: 1,
        invoice_number: "A2026-017",
        issue_date: "2026-02-27",
        base_cents: 80000,
        vat_cents: 16800,
        irpf_cents: 12000,
      },
    ]);
    expect(
      sql.db.prepare("SELECT original_name, content_type FROM expense_receipts").all(),
    ).toEqual([{ original_name: "factura.xsig", content_type: "application/xml" }]);
  });

  it("matches a stored supplier, keeps the supplier's cent of rounding, and Cancelar stores nothing", async () => {
    sql.db.exec(
      "INSERT INTO suppliers (id, name, tax_id) VALUES (3, 'Papelería Núñez', 'B12345674')",
    );
    const user = userEvent.setup();
    render(<ExpensesScreen />);
    await importFile(user, "/docs/ubl.xml");
    await waitFor(() =>
      expect(screen.getByLabelText("Proveedor")).toHaveDisplayValue("Papelería Núñez · B12345674"),
    );
    expect(
      screen.getAllByLabelText("Tipo de IVA").map((field) => (field as HTMLInputElement).value),
    ).toEqual(["21", "10"]);
    expect(screen.getAllByLabelText("Cuota de IVA")[1]).toHaveValue("5,01");
    expect(screen.queryByRole("list", { name: "Justificantes" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Cancelar" }));
    await screen.findByText(/Aún no hay gastos/);
    expect(sql.db.prepare("SELECT count(*) AS n FROM expenses").get()).toEqual({ n: 0 });
  });

  it("names what is wrong with a file it cannot read and opens nothing", async () => {
    const user = userEvent.setup();
    render(<ExpensesScreen />);
    await importFile(user, "/docs/mal.xml");
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "No se pudo importar la factura: mal.xml: the totals do not add up: the invoice total is 848.01 but the base, the VAT and the withholding give 848.00. No se ha guardado nada.",
    );
    expect(screen.queryByRole("heading", { name: "Nuevo gasto" })).toBeNull();
    expect(within(document.body).getByText(/Aún no hay gastos/)).toBeVisible();
  });
});

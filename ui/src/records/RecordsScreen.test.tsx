import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import "../i18n";
import { installAppHost, type AppHost } from "../testing/appHost";
import { removeFakeHost } from "../testing/fakeHost";
import { Shell } from "../shell/Shell";
import { checkChain } from "./chainHealth";
import { RecordsScreen } from "./RecordsScreen";

vi.setConfig({ testTimeout: 90000 });

afterEach(async () => {
  // The check's outcome outlives a screen: leave it sound for the next test.
  installAppHost();
  await checkChain();
  removeFakeHost();
});

/**
 * `count` registration records of one issuer, each linked to the one before and a second later,
 * except the record at `unlinked` (from 1), which names another fingerprint, and the one at `early`,
 * made before the one before it.
 */
function addChain(app: AppHost, count: number, unlinked: number, early: number) {
  const document = app.sql.db.prepare(
    "INSERT INTO documents (type, number, status, issue_date, currency_symbol, tax_name, tax_rate) VALUES ('invoice', ?, 'sent', '2025-03-01', '€', 'IVA', 21)",
  );
  const record = app.sql.db.prepare(
    `INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, invoice_type,
       tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot)
     VALUES (?, 'alta', 'B12345674', ?, '01-03-2025', 'F1', '21.00', '121.00', ?, 'x', ?, ?, '{}')`,
  );
  let previous = "";
  for (let n = 1; n <= count; n++) {
    const number = `F-${n}`;
    const id = Number(document.run(number).lastInsertRowid);
    const hash = `H${String(n).padStart(63, "0")}`;
    const second = n === early ? 0 : n + 10;
    const time = `2025-03-01T10:00:${String(second).padStart(2, "0")}+01:00`;
    record.run(id, number, n === unlinked ? "HX" : previous, hash, time);
    previous = hash;
  }
}

const rowTexts = () =>
  within(screen.getByRole("table", { name: "Registros" }))
    .getAllByRole("row")
    .slice(1)
    .map((row) =>
      within(row)
        .getAllByRole("cell")
        .map((cell) => cell.textContent),
    );

describe("Registros de facturación", () => {
  it("lists the records in chain order with their checks, a page at a time", async () => {
    const app = installAppHost();
    addChain(app, 30, 5, 8);
    render(<RecordsScreen />);
    expect(await screen.findByText("Registros 1–25 de 30")).toBeVisible();
    const rows = rowTexts();
    expect(rows).toHaveLength(25);
    expect(rows[0]).toEqual([
      "1",
      "F-1",
      "Alta",
      "B12345674",
      "01-03-2025 10:00:11 (UTC+01:00)",
      `H${"0".repeat(62)}1`,
      "Primero de su cadena",
      "Correcto",
    ]);
    expect(rows.map((row) => row.slice(6))).toEqual(
      rows.map((_, i) => [
        i === 0 ? "Primero de su cadena" : i === 4 ? "Roto" : "Correcto",
        i === 7 ? "Roto" : "Correcto",
      ]),
    );
    expect(screen.getByRole("button", { name: "Primera página" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Página anterior" })).toBeDisabled();

    await userEvent.click(screen.getByRole("button", { name: "Página siguiente" }));
    expect(await screen.findByText("Registros 26–30 de 30")).toBeVisible();
    expect(rowTexts().map((row) => row[1])).toEqual(["F-26", "F-27", "F-28", "F-29", "F-30"]);
    expect(screen.getByRole("button", { name: "Última página" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Página siguiente" })).toBeDisabled();

    await userEvent.click(screen.getByRole("button", { name: "Primera página" }));
    expect(await screen.findByText("Registros 1–25 de 30")).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Última página" }));
    expect(await screen.findByText("Registros 26–30 de 30")).toBeVisible();
  });

  it("names the record whose fingerprint the verifier found altered", async () => {
    const app = installAppHost({
      verify_invoice_records: () => ({
        ok: false,
        checked: 3,
        broken: { id: 3, number: "F-3", position: 3, reason: "hash" },
      }),
    });
    addChain(app, 4, 0, 0);
    render(<RecordsScreen />);
    const altered = await screen.findByText("Huella alterada: Su huella no es la de sus datos.");
    expect(altered.closest("tr")).toHaveTextContent("F-3");
  });
});

describe("the records' alert", () => {
  const shell = () =>
    render(
      <Shell section="dashboard" onSectionChange={vi.fn()}>
        <p>contenido</p>
      </Shell>,
    );

  it("stays on every screen while a check finds a break, and goes once the records are whole", async () => {
    const answer = {
      ok: false,
      checked: 2,
      broken: { id: 2, number: "F-2", position: 2, reason: "previous_hash" },
    };
    installAppHost({ verify_invoice_records: () => answer });
    await checkChain();
    shell();
    expect(screen.getByRole("alert")).toHaveTextContent(
      "La cadena de registros de facturación está rota (registro F-2: No enlaza con la huella del registro anterior.)",
    );

    Object.assign(answer, { ok: true, broken: null });
    await checkChain();
    expect(await screen.findByText("contenido")).toBeVisible();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("words the host's time-order break as the records screen does", async () => {
    installAppHost({
      verify_invoice_records: () => ({
        ok: false,
        checked: 2,
        broken: { id: 2, number: "F-2", position: 2, reason: "time_order" },
      }),
    });
    await checkChain();
    shell();
    expect(screen.getByRole("alert")).toHaveTextContent(
      "registro F-2: su hora es anterior a la del registro anterior",
    );
  });

  it("raises a record made before the one before it, which the fingerprints alone do not catch", async () => {
    const app = installAppHost();
    addChain(app, 3, 0, 3);
    await checkChain();
    shell();
    expect(screen.getByRole("alert")).toHaveTextContent(
      "registro F-3: su hora es anterior a la del registro anterior",
    );
  });
});

describe("sends the agency answered with errors", () => {
  it("shows the agency's state, code and message and sends one again with Subsanar", async () => {
    const app = installAppHost();
    addChain(app, 3, 0, 0);
    app.sql.db.exec(
      `INSERT INTO send_answers (id, received_at, csv, status, xml)
         VALUES (1, '2025-03-01T10:00:00Z', 'A-CSV1', 'ParcialmenteCorrecto', '<a/>');
       INSERT INTO send_queue (record_id, state, answer_id, record_state, error_code, error_description)
         VALUES (1, 'accepted', 1, 'Correcto', NULL, NULL),
                (2, 'accepted_with_errors', 1, 'AceptadoConErrores', 2004, 'El valor del campo es incorrecto'),
                (3, 'rejected', 1, 'Incorrecto', 4109, 'El NIF no está identificado');`,
    );
    render(<RecordsScreen />);
    const issues = await screen.findByRole("region", {
      name: "Envíos con errores de la Agencia Tributaria",
    });
    const items = within(issues).getAllByRole("listitem");
    expect(items.map((item) => item.textContent)).toEqual([
      "F-2 · Alta · AceptadoConErrores2004: El valor del campo es incorrectoCSV: A-CSV1Subsanar",
      "F-3 · Alta · Incorrecto4109: El NIF no está identificadoCSV: A-CSV1Subsanar",
    ]);
    await userEvent.click(
      within(items[1]).getByRole("button", { name: "Subsanar", description: /^F-3/ }),
    );
    await vi.waitFor(() => expect(within(issues).getAllByRole("listitem")).toHaveLength(1));
    expect(
      app.sql.db.prepare("SELECT state, correction FROM send_queue WHERE record_id = 3").get(),
    ).toEqual({ state: "pending", correction: "rechazo_previo" });
  });
});

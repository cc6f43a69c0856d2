import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import "../i18n";
import { installFakeHost, removeFakeHost, type FakeHost } from "../testing/fakeHost";
import { DIGEST, receiptHandlers } from "../testing/receiptHost";
import { createSqliteService, type SqliteService } from "../testing/sqliteService";
import { ExpensesScreen } from "./ExpensesScreen";

vi.setConfig({ testTimeout: 20000 });

let sql: SqliteService;
let host: FakeHost;
/** What the next open-file dialog answers. */
let chosenPath: string | null;

beforeEach(() => {
  sql = createSqliteService();
  chosenPath = null;
  host = installFakeHost({
    ...sql.handlers,
    ...receiptHandlers(sql, () => chosenPath),
  });
});
afterEach(() => removeFakeHost());

const stored = () =>
  sql.db.prepare("SELECT expense_id, original_name FROM expense_receipts ORDER BY id").all();

describe("the receipts of an expense", () => {
  it("attaches the chosen files when a new expense is saved, refusing a file that is not a receipt", async () => {
    const user = userEvent.setup();
    render(<ExpensesScreen />);
    await user.click(await screen.findByRole("button", { name: "Nuevo gasto" }));
    await user.type(await screen.findByLabelText("Base imponible"), "100");
    expect(screen.getByText("Este gasto no tiene justificantes.")).toBeVisible();

    chosenPath = "/docs/virus.pdf";
    await user.click(screen.getByRole("button", { name: "Adjuntar justificante…" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "No se puede adjuntar: the receipt virus.pdf is not a PDF, a PNG, JPEG, WebP or GIF image, or an XML invoice",
    );
    chosenPath = "/docs/ticket.pdf";
    await user.click(screen.getByRole("button", { name: "Adjuntar justificante…" }));
    chosenPath = "/docs/foto.png";
    await user.click(screen.getByRole("button", { name: "Adjuntar justificante…" }));
    chosenPath = null; // the dialog cancelled
    await user.click(screen.getByRole("button", { name: "Adjuntar justificante…" }));
    const list = await screen.findByRole("list", { name: "Justificantes" });
    await waitFor(() => expect(within(list).getAllByRole("listitem")).toHaveLength(2));
    expect(within(list).getAllByText("Se adjuntará al guardar")).toHaveLength(2);
    expect(list).toHaveTextContent("ticket.pdf");
    expect(list).toHaveTextContent("2 KB");
    await user.click(within(list).getByRole("button", { name: "Quitar foto.png" }));
    // Nothing is stored before the expense is saved.
    expect(host.commandNames()).not.toContain("attach_receipt");

    await user.click(screen.getByRole("button", { name: "Guardar gasto" }));
    expect(await screen.findByRole("table")).toBeVisible();
    const [{ id }] = sql.db.prepare("SELECT id FROM expenses").all() as { id: number }[];
    expect(stored()).toEqual([{ expense_id: id, original_name: "ticket.pdf" }]);
    expect(host.calls.find((call) => call.cmd === "check_receipt")?.args).toEqual({
      sourcePath: "/docs/virus.pdf",
    });
  });

  it("lists a stored expense's receipts; a removal waits for the save and Cancelar drops it", async () => {
    sql.db.exec(`INSERT INTO expenses (id, issue_date, registered_date, concept) VALUES
        (7, '2025-01-31', '2025-01-31', 'Papel');
      INSERT INTO expense_lines (expense_id, position, base_cents, vat_rate, vat_cents) VALUES (7, 0, 1000, 21, 210);
      INSERT INTO expense_receipts (expense_id, stored_name, original_name, content_type, size) VALUES
        (7, '${DIGEST}.pdf', 'ticket.pdf', 'application/pdf', 1048576);`);
    const user = userEvent.setup();
    render(<ExpensesScreen />);
    await user.click(await screen.findByRole("button", { name: /^Editar/ }));
    const list = await screen.findByRole("list", { name: "Justificantes" });
    expect(await within(list).findByText("ticket.pdf")).toBeVisible();
    expect(list).toHaveTextContent("1 MB");

    // The desktop has no viewer for it: said, and nothing changes.
    await user.click(within(list).getByRole("button", { name: "Abrir ticket.pdf" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "No se pudo abrir el justificante: no application opened /config/receipts/x.pdf",
    );
    expect(host.calls.find((call) => call.cmd === "open_receipt")?.args).toEqual({ receiptId: 1 });

    await user.click(within(list).getByRole("button", { name: "Quitar ticket.pdf" }));
    expect(screen.getByText("Este gasto no tiene justificantes.")).toBeVisible();
    await user.click(screen.getByRole("button", { name: "Cancelar" }));
    await screen.findByRole("table");
    expect(stored()).toHaveLength(1);

    await user.click(screen.getByRole("button", { name: /^Editar/ }));
    await user.click(await screen.findByRole("button", { name: "Quitar ticket.pdf" }));
    await user.click(screen.getByRole("button", { name: "Guardar gasto" }));
    await screen.findByRole("table");
    await waitFor(() => expect(stored()).toEqual([]));
  });
});

import { act, fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { switchLanguage } from "../i18n";
import { installAppHost, type AppHost } from "../testing/appHost";
import { removeFakeHost, type CommandHandler } from "../testing/fakeHost";
import { installIntersectionObserver } from "../testing/intersection";
import { installWindowScroll } from "../testing/windowScroll";
import { NO_FILTERS } from "../domain/documentFilters";
import { DocumentsScreen } from "./DocumentsScreen";
import { DOCUMENTS_PAGE_SIZE } from "./list/useDocumentList";

// Whole screens over a real SQLite database: allow for a busy machine.
vi.setConfig({ testTimeout: 20000 });

afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

function showScreen(
  arrange: (app: AppHost) => void = () => undefined,
  overrides: Record<string, CommandHandler> = {},
) {
  const app = installAppHost(overrides);
  arrange(app);
  render(<DocumentsScreen />);
  return app;
}

const bodyRows = () => within(screen.getByRole("table")).getAllByRole("row").slice(1);
const cells = (row: HTMLElement) =>
  within(row)
    .getAllByRole("cell")
    .map((cell) => cell.textContent);
const deleteStatements = (app: AppHost) =>
  app.sql.statements.filter((statement) => statement.startsWith("DELETE FROM documents"));

describe("the list", () => {
  it("lists every document latest first with its type, client, date, amount and status", async () => {
    showScreen((app) => {
      const ana = app.addClient("Ana");
      app.addDocument({
        number: "F-1",
        issue_date: "2025-03-05",
        total: 1234.5,
        client_id: ana,
        status: "paid",
      });
      app.addDocument({
        number: "P-1",
        type: "quote",
        issue_date: "2025-03-05",
        total: 10,
        status: "archived",
      });
      app.addDocument({
        number: "F-2",
        issue_date: "",
        total: 0,
        status: "sent",
        currency_symbol: "$",
      });
    });
    expect(screen.getByText("Cargando…")).toBeVisible();
    await screen.findByRole("table");
    expect(bodyRows().map(cells)).toEqual([
      ["P-1", "Presupuesto", "—", "05 mar 2025", "10,00 €", "Borrador", ""],
      ["F-1", "Factura", "Ana", "05 mar 2025", "1234,50 €", "Pagado", ""],
      ["F-2", "Factura", "—", "", "0,00 $", "Enviado", ""],
    ]);
    expect(within(bodyRows()[0]).getByRole("button", { name: "Editar" })).toBeVisible();
  });

  it("formats dates and amounts in the interface language", async () => {
    await act(() => switchLanguage("en"));
    showScreen((app) => app.addDocument({ number: "F-1", total: 1234.5 }));
    await screen.findByRole("table");
    expect(cells(bodyRows()[0]).slice(3, 6)).toEqual(["Mar 05, 2025", "1,234.50 €", "Draft"]);
  });

  it("shows the empty text, and a failure's message above it", async () => {
    showScreen(undefined, {
      "plugin:sql|select": () => {
        throw new Error("no such table: documents");
      },
    });
    expect(await screen.findByRole("alert")).toHaveTextContent("no such table: documents");
    expect(
      screen.getByText("Aún no hay documentos. Crea un presupuesto o una factura."),
    ).toBeVisible();
  });
});

describe("deleting", () => {
  it("sends nothing when the question is declined", async () => {
    const app = showScreen((a) => a.addDocument({ number: "F-1" }));
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    expect(screen.getByRole("dialog", { description: "¿Eliminar este documento?" })).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(deleteStatements(app)).toEqual([]);
    expect(bodyRows()).toHaveLength(1);
  });

  it("deletes on acceptance and reads the list again without the loading row", async () => {
    const app = showScreen((a) => {
      a.addDocument({ number: "F-1" });
      a.addDocument({ number: "F-2" });
    });
    await screen.findByRole("table");
    await userEvent.click(within(bodyRows()[0]).getByRole("button", { name: "Eliminar" }));
    const dialog = screen.getByRole("dialog");
    await userEvent.click(within(dialog).getByRole("button", { name: "Eliminar" }));
    expect(screen.queryByText("Cargando…")).toBeNull();
    await vi.waitFor(() => expect(bodyRows()).toHaveLength(1));
    expect(cells(bodyRows()[0])[0]).toBe("F-1");
    expect(deleteStatements(app)).toHaveLength(1);
    // The row that took the removed one's place has the keyboard.
    await vi.waitFor(() =>
      expect(within(bodyRows()[0]).getByRole("button", { name: "Eliminar" })).toHaveFocus(),
    );
  });

  it("gives the keyboard to the new-invoice button once the last row is gone", async () => {
    showScreen((a) => a.addDocument({ number: "F-1" }));
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    await userEvent.click(
      within(screen.getByRole("dialog")).getByRole("button", { name: "Eliminar" }),
    );
    await screen.findByText("Aún no hay documentos. Crea un presupuesto o una factura.");
    expect(screen.getByRole("button", { name: "Nueva factura" })).toHaveFocus();
  });

  it("shows a failed delete's message and keeps the list", async () => {
    const app = showScreen((a) => a.addDocument({ number: "F-1" }));
    await screen.findByRole("table");
    app.handlers["plugin:sql|execute"] = () => {
      throw new Error("database is locked");
    };
    await userEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    await userEvent.click(
      within(screen.getByRole("dialog")).getByRole("button", { name: "Eliminar" }),
    );
    expect(await screen.findByRole("alert")).toHaveTextContent("database is locked");
    expect(bodyRows()).toHaveLength(1);
  });
});

/** Has the list's read of the rows' marks answered by `answer`, every other read by the database. */
function withoutMarks(app: AppHost, answer: () => Promise<unknown>) {
  const select = app.handlers["plugin:sql|select"];
  app.handlers["plugin:sql|select"] = (args) =>
    JSON.stringify(args).includes("invoice_records r") ? answer() : select(args);
}

describe("an issued invoice in the list", () => {
  function issued(app: AppHost) {
    app.setSettings({ tax_id_value: "B12345674" });
    const id = app.addDocument({ number: "F-7" }, [["Web", 1, 100]]);
    void app.handlers.issue_invoice({ documentId: id });
  }

  it('carries the lock mark "Emitida" and offers no delete, beside a draft that does', async () => {
    showScreen((app) => {
      issued(app);
      app.addDocument({ number: "F-8", issue_date: "2025-04-01" });
    });
    await screen.findByRole("table");
    const [draft, issuedRow] = bodyRows();
    expect(await within(issuedRow).findByRole("img", { name: "Emitida" })).toBeVisible();
    expect(within(issuedRow).queryByRole("button", { name: "Eliminar" })).toBeNull();
    expect(within(draft).queryByRole("img", { name: "Emitida" })).toBeNull();
    expect(within(draft).getByRole("button", { name: "Eliminar" })).toBeVisible();
  });

  it("is refused deletion with a clear message before any question when its mark could not be read", async () => {
    const app = showScreen((a) => {
      issued(a);
      withoutMarks(a, () => Promise.reject(new Error("ocupada")));
    });
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "La factura F-7 está emitida y registrada: no se puede eliminar.",
    );
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(deleteStatements(app)).toEqual([]);
    expect(bodyRows()).toHaveLength(1);
  });

  it("shows the database's own refusal when the delete gets that far", async () => {
    showScreen(
      (app) => {
        issued(app);
        withoutMarks(app, () => Promise.resolve([]));
      },
      { get_invoice_records: () => ({ alta: null, anulacion: null }) },
    );
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Eliminar" }));
    await userEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Eliminar" }),
    );
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Una factura emitida no se puede borrar; se puede anular o rectificar.",
    );
    expect(bodyRows()).toHaveLength(1);
  });
});

describe("the editor in the list's place", () => {
  it("opens a new invoice, and reads the list again when the editor is left", async () => {
    const app = showScreen();
    await screen.findByText("Aún no hay documentos. Crea un presupuesto o una factura.");
    await userEvent.click(screen.getByRole("button", { name: "Nueva factura" }));
    // The editor's code loads when it is first opened.
    expect(await screen.findByRole("textbox", { name: "Número" }, { timeout: 15000 })).toHaveValue(
      "F-1",
    );
    // The preview's save stores the document; cancelling afterwards still lists it.
    await userEvent.click(screen.getByRole("button", { name: "Exportar PDF" }));
    await screen.findByRole("dialog", { name: "Vista previa" });
    await userEvent.click(screen.getByRole("button", { name: "Cerrar" }));
    await userEvent.click(screen.getAllByRole("button", { name: "Cancelar" })[0]);
    await screen.findByRole("table");
    expect(cells(bodyRows()[0]).slice(0, 2)).toEqual(["F-1", "Factura"]);
    // Back to the button that opened the editor.
    expect(screen.getByRole("button", { name: "Nueva factura" })).toHaveFocus();
    expect(app.sql.statements.filter((s) => s.includes("LEFT JOIN clients"))).toHaveLength(2);
  });

  it("opens a stored quote and keeps the save notice over the list", async () => {
    showScreen((app) => app.addDocument({ number: "P-7", type: "quote" }, [["Diseño", 2, 100]]));
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Editar" }));
    expect(await screen.findByRole("heading", { name: "Editar documento" })).toBeVisible();
    expect(screen.getByRole("textbox", { name: "Concepto" })).toHaveValue("Diseño");
    expect(screen.getByRole("button", { name: "Presupuesto" })).toHaveAttribute(
      "aria-pressed",
      "true",
    );
    await userEvent.click(screen.getAllByRole("button", { name: "Guardar Documento" })[0]);
    await screen.findByRole("table");
    expect(screen.getByRole("status")).toHaveTextContent("Documento guardado correctamente");
    expect(cells(bodyRows()[0])[4]).toBe("242,00 €");
    expect(within(bodyRows()[0]).getByRole("button", { name: "Editar" })).toHaveFocus();
  });
});

describe("row actions", () => {
  const rowOf = (number: string) => bodyRows().find((row) => cells(row)[0] === number)!;
  const actionNames = (row: HTMLElement) =>
    within(row)
      .getAllByRole("button")
      .map((button) => button.getAttribute("aria-label"));

  it("offers mark paid on open invoices and convert on quotes, each with its tooltip", async () => {
    showScreen((app) => {
      app.addDocument({ number: "F-1", status: "sent" });
      app.addDocument({ number: "F-2", status: "weird" });
      app.addDocument({ number: "F-3", status: "paid" });
      app.addDocument({ number: "F-4", status: "cancelled" });
      app.addDocument({ number: "P-1", type: "quote" });
    });
    await screen.findByRole("table");
    const all = ["Duplicar", "Editar", "Eliminar"];
    const einvoice = "Exportar factura electrónica…";
    expect(actionNames(rowOf("F-1"))).toEqual([
      "Registrar cobro",
      "Marcar como pagada",
      einvoice,
      ...all,
    ]);
    expect(actionNames(rowOf("F-2"))).toEqual(["Registrar cobro", "Marcar como pagada", ...all]);
    expect(actionNames(rowOf("F-3"))).toEqual([einvoice, ...all]);
    expect(actionNames(rowOf("F-4"))).toEqual(all);
    expect(actionNames(rowOf("P-1"))).toEqual(["Convertir en factura", ...all]);
    expect(within(rowOf("P-1")).getByRole("button", { name: "Duplicar" })).toHaveAttribute(
      "title",
      "Duplicar",
    );
  });

  it("opens the electronic invoice export of an issued invoice from its row", async () => {
    showScreen((app) => app.addDocument({ number: "F-9", status: "sent" }));
    await screen.findByRole("table");
    await userEvent.click(
      within(rowOf("F-9")).getByRole("button", { name: "Exportar factura electrónica…" }),
    );
    expect(screen.getByRole("dialog", { name: "Factura electrónica F-9" })).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  /** Answers the payment question with its own day, or with `day` typed in. */
  async function payOn(day?: string) {
    const question = await screen.findByRole("dialog", { name: /^Pago de la factura/ });
    const field = within(question).getByLabelText("Fecha de pago");
    if (day !== undefined) fireEvent.change(field, { target: { value: day } });
    await userEvent.click(within(question).getByRole("button", { name: "Marcar como pagada" }));
  }

  it("marks an invoice paid on the day asked, today unless changed, with one statement", async () => {
    const app = showScreen((a) => a.addDocument({ number: "F-1", status: "sent" }));
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Marcar como pagada" }));
    await payOn();
    await vi.waitFor(() => expect(cells(bodyRows()[0])[5]).toBe("Pagado"));
    const now = new Date();
    const today = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, "0")}-${String(now.getDate()).padStart(2, "0")}`;
    expect(app.sql.db.prepare("SELECT status, paid_date FROM documents").get()).toEqual({
      status: "paid",
      paid_date: today,
    });
    expect(app.sql.statements.filter((s) => s.startsWith("UPDATE"))).toHaveLength(1);
    expect(screen.queryByRole("button", { name: "Marcar como pagada" })).toBeNull();
  });

  it("refuses a payment day before the invoice's date and stores a later one", async () => {
    const app = showScreen((a) => a.addDocument({ number: "F-1", status: "sent" }));
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Marcar como pagada" }));
    const question = await screen.findByRole("dialog", { name: "Pago de la factura F-1" });
    const field = within(question).getByLabelText("Fecha de pago");
    for (const [day, message] of [
      ["2025-03-04", "La fecha de pago no puede ser anterior a la de la factura (05/03/2025)."],
      ["", "Indica la fecha de pago."],
    ]) {
      fireEvent.change(field, { target: { value: day } });
      await userEvent.click(within(question).getByRole("button", { name: "Marcar como pagada" }));
      expect(within(question).getByRole("alert")).toHaveTextContent(message);
      expect(field).toHaveAccessibleDescription(message);
    }
    expect(app.sql.statements.filter((s) => s.startsWith("UPDATE"))).toEqual([]);
    await payOn("2025-03-05");
    await vi.waitFor(() => expect(cells(bodyRows()[0])[5]).toBe("Pagado"));
    expect(app.sql.db.prepare("SELECT paid_date FROM documents").pluck().get()).toBe("2025-03-05");
  });

  it("changes nothing when the payment question is cancelled", async () => {
    const app = showScreen((a) => a.addDocument({ number: "F-1", status: "sent" }));
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Marcar como pagada" }));
    await userEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Cancelar" }),
    );
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("button", { name: "Marcar como pagada" })).toHaveFocus();
    expect(app.sql.db.prepare("SELECT status FROM documents").pluck().get()).toBe("sent");
  });

  it("reports a document deleted meanwhile and changes nothing else", async () => {
    const app = showScreen((a) => {
      a.addDocument({ number: "F-1", status: "sent" });
      a.addDocument({ number: "F-2", status: "sent", issue_date: "2025-01-01" });
    });
    await screen.findByRole("table");
    app.sql.db.prepare("DELETE FROM documents WHERE number = 'F-1'").run();
    await userEvent.click(within(rowOf("F-1")).getByRole("button", { name: "Marcar como pagada" }));
    await payOn();
    expect(await screen.findByRole("alert")).toHaveTextContent(
      "Este documento ya no existe; la lista se ha actualizado.",
    );
    expect(bodyRows().map((row) => cells(row)[0])).toEqual(["F-2"]);
    expect(app.sql.db.prepare("SELECT status FROM documents").all()).toEqual([{ status: "sent" }]);
  });

  it("duplicates into an unsaved copy and converts a quote without changing it", async () => {
    const app = showScreen((a) => {
      a.setSettings({ next_invoice_no: 8 });
      a.addDocument({ number: "P-3", type: "quote", status: "sent" }, [["Diseño", 2, 100]]);
    });
    await screen.findByRole("table");
    await userEvent.click(screen.getByRole("button", { name: "Convertir en factura" }));
    expect(await screen.findByRole("textbox", { name: "Número" })).toHaveValue("F-8");
    expect(screen.getByText("Desde el presupuesto P-3")).toBeVisible();
    expect(screen.getByRole("textbox", { name: "Concepto" })).toHaveValue("Diseño");
    await userEvent.click(screen.getAllByRole("button", { name: "Cancelar" })[0]);
    await screen.findByRole("table");
    expect(app.sql.db.prepare("SELECT number, status FROM documents").all()).toEqual([
      { number: "P-3", status: "sent" },
    ]);

    await userEvent.click(screen.getByRole("button", { name: "Duplicar" }));
    expect(await screen.findByRole("textbox", { name: "Número" })).toHaveValue("P-1");
    expect(screen.queryByText(/Desde el presupuesto/)).toBeNull();
    await userEvent.click(screen.getAllByRole("button", { name: "Guardar Documento" })[0]);
    await vi.waitFor(() => expect(bodyRows()).toHaveLength(2));
  });
});

describe("a converted quote", () => {
  it("shows the invoice it became as a link, and asks before a second conversion", async () => {
    const app = showScreen((a) => {
      a.setSettings({ next_invoice_no: 8 });
      a.addDocument({ number: "P-3", type: "quote", status: "sent" }, [["Diseño", 2, 100]]);
    });
    await screen.findByRole("table");
    // The first conversion asks nothing; the saved invoice is named on the quote's row.
    await userEvent.click(screen.getByRole("button", { name: "Convertir en factura" }));
    await screen.findByRole("textbox", { name: "Número" });
    await userEvent.click(screen.getAllByRole("button", { name: "Guardar Documento" })[0]);
    const link = await screen.findByRole(
      "button",
      { name: "Convertido en F-8" },
      { timeout: 5000 },
    );
    expect(within(link.closest("tr")!).getByText("P-3")).toBeVisible();

    // A second conversion asks first; declining opens nothing.
    await userEvent.click(screen.getByRole("button", { name: "Convertir en factura" }));
    const question = await screen.findByRole("dialog");
    expect(question).toHaveTextContent(
      "El presupuesto P-3 ya se convirtió en la factura F-8. ¿Crear otra factura a partir de él?",
    );
    await userEvent.click(within(question).getByRole("button", { name: "Cancelar" }));
    expect(screen.queryByRole("textbox", { name: "Número" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Convertir en factura" }));
    await userEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Crear otra factura" }),
    );
    expect(await screen.findByRole("textbox", { name: "Número" })).toHaveValue("F-9");
    await userEvent.click(screen.getAllByRole("button", { name: "Cancelar" })[0]);

    // The link opens the invoice.
    await userEvent.click(await screen.findByRole("button", { name: "Convertido en F-8" }));
    expect(await screen.findByRole("textbox", { name: "Número" })).toHaveValue("F-8");
    expect(app.sql.db.prepare("SELECT COUNT(*) FROM documents").pluck().get()).toBe(2);

    // The quote's editor names the invoice too, as a link to it.
    await userEvent.click(screen.getAllByRole("button", { name: "Cancelar" })[0]);
    await screen.findByRole("table");
    const quoteRow = screen.getByText("P-3").closest("tr")!;
    await userEvent.click(within(quoteRow).getByRole("button", { name: "Editar" }));
    expect(await screen.findByRole("textbox", { name: "Número" })).toHaveValue("P-3");
    await userEvent.click(await screen.findByRole("button", { name: "Convertido en F-8" }));
    await vi.waitFor(() =>
      expect(screen.getByRole("textbox", { name: "Número" })).toHaveValue("F-8"),
    );
  });
});

describe("finding documents", () => {
  const numbers = () => bodyRows().map((row) => cells(row)[0]);
  function arrange(app: AppHost) {
    const garcia = app.addClient("José García");
    app.addDocument({ number: "F-1", client_id: garcia, issue_date: "2025-01-01", status: "sent" });
    app.addDocument({ number: "F-2", issue_date: "2025-02-01", status: "paid" });
    app.addDocument({ number: "P-1", type: "quote", issue_date: "2025-03-01" });
  }

  it("narrows by search, type, status and dates, counts, and keeps the filters across the editor", async () => {
    showScreen(arrange);
    await screen.findByRole("table");
    expect(screen.getByText("3 de 3 documentos")).toBeVisible();

    await userEvent.type(screen.getByRole("searchbox", { name: "Buscar documentos" }), "garcia");
    await vi.waitFor(() => expect(numbers()).toEqual(["F-1"]));
    expect(screen.getByText("1 de 3 documentos")).toBeVisible();

    await userEvent.clear(screen.getByRole("searchbox", { name: "Buscar documentos" }));
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Tipo" }), "Facturas");
    await vi.waitFor(() => expect(numbers()).toEqual(["F-2", "F-1"]));
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Estado" }), "Pagado");
    await vi.waitFor(() => expect(numbers()).toEqual(["F-2"]));

    await userEvent.click(screen.getByRole("button", { name: "Editar" }));
    await screen.findByRole("heading", { name: "Editar documento" });
    await userEvent.click(screen.getAllByRole("button", { name: "Cancelar" })[0]);
    await vi.waitFor(() => expect(numbers()).toEqual(["F-2"]));
    expect(screen.getByRole("combobox", { name: "Estado" })).toHaveValue("paid");

    await userEvent.click(screen.getByRole("button", { name: "Quitar filtros" }));
    // An empty date filter is marked empty, so that it is drawn empty rather than with a grey date.
    const to = screen.getByLabelText("Hasta");
    expect(to).toHaveAttribute("data-empty");
    fireEvent.change(to, { target: { value: "2025-01-31" } });
    await vi.waitFor(() => expect(numbers()).toEqual(["F-1"]));
    expect(to).not.toHaveAttribute("data-empty");
    expect(screen.getByLabelText("Desde")).toHaveAttribute("data-empty");
  });

  it("reads nothing again for spaces around the search text", async () => {
    const app = showScreen(arrange);
    await screen.findByRole("table");
    const search = screen.getByRole("searchbox", { name: "Buscar documentos" });
    const reads = () => app.sql.statements.filter((s) => s.includes("FROM documents d")).length;
    await userEvent.type(search, "garcia");
    await vi.waitFor(() => expect(numbers()).toEqual(["F-1"]));
    const before = reads();

    await userEvent.type(search, "  ");
    await userEvent.type(search, "{Home}  ");
    expect(search).toHaveValue("  garcia  ");
    expect(reads()).toBe(before);
    expect(numbers()).toEqual(["F-1"]);

    await userEvent.type(search, "{End}x");
    await screen.findByText("Ningún documento coincide con los filtros.");
    expect(reads()).toBeGreaterThan(before);
  });

  it("says so when nothing matches, and takes any text", async () => {
    showScreen(arrange);
    await screen.findByRole("table");
    const search = screen.getByRole("searchbox", { name: "Buscar documentos" });
    await userEvent.type(search, `%_'"😀`);
    expect(await screen.findByText("Ningún documento coincide con los filtros.")).toBeVisible();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("0 de 3 documentos")).toBeVisible();
  });

  it("opens with the filters it is given", async () => {
    const app = installAppHost();
    arrange(app);
    render(
      <DocumentsScreen documentFilters={{ ...NO_FILTERS, type: "invoice", status: "sent" }} />,
    );
    await screen.findByRole("table");
    expect(numbers()).toEqual(["F-1"]);
    expect(screen.getByRole("combobox", { name: "Estado" })).toHaveValue("sent");
  });
});

describe("a list longer than a page", () => {
  // Every third document a day later, so pages end both between dates and inside one date.
  function arrangeMany(app: AppHost, count: number) {
    const stored = [];
    for (let i = 1; i <= count; i++) {
      const issue_date = i % 3 === 0 ? "2025-03-06" : "2025-03-05";
      const number = `F-${String(i).padStart(3, "0")}`;
      stored.push({ id: app.addDocument({ number, issue_date }), number, issue_date });
    }
    return stored
      .sort((a, b) => b.issue_date.localeCompare(a.issue_date) || b.id - a.id)
      .map((doc) => doc.number);
  }
  // Role queries over hundreds of rows are slow in jsdom: these read the table directly.
  const rows = () => [...screen.getByRole("table").querySelectorAll("tr[data-document-id]")];
  const numbers = () => rows().map((row) => row.firstElementChild?.textContent);
  // In jsdom every row keeps its expected height: the window of 768 pixels shows 13 of them.
  const ROW = 61;
  const inWindow = Math.ceil(window.innerHeight / ROW);
  /** The scroll position that shows the last of `count` rows at the window's bottom. */
  const endOf = (count: number) => count * ROW - window.innerHeight;

  /** Each drawn row stands where the list puts it, and says so. */
  function expectInPlace(order: string[]) {
    for (const row of rows()) {
      const place = Number(row.getAttribute("aria-rowindex")) - 2;
      expect(row.firstElementChild?.textContent).toBe(order[place]);
    }
  }

  it("draws the rows in view, reads the next pages as the end comes near, and keeps them after a change", async () => {
    const view = installIntersectionObserver();
    const scroll = installWindowScroll();
    try {
      // Two whole pages and part of a third.
      const page = DOCUMENTS_PAGE_SIZE;
      const count = 2 * page + 20;
      let order: string[] = [];
      const app = showScreen((a) => (order = arrangeMany(a, count)));
      await screen.findByRole("table");
      // The first rows, those of the window and a few below it: not the whole page.
      const drawnAtStart = rows().length;
      expect(drawnAtStart).toBeGreaterThan(inWindow);
      expect(drawnAtStart).toBeLessThan(page);
      expect(numbers()).toEqual(order.slice(0, drawnAtStart));
      expect(screen.getByRole("table")).toHaveAttribute("aria-rowcount", String(count + 1));
      expectInPlace(order);

      // Each page after the first is as long as the rows shown.
      for (let shown = page; shown < count; shown = Math.min(2 * shown, count)) {
        // At the end of what was read, its last row is drawn, and only a window of rows.
        scroll.scrollTo(endOf(shown));
        expect(numbers().at(-1)).toBe(order[shown - 1]);
        expect(rows().at(-1)).toHaveAttribute("aria-rowindex", String(shown + 1));
        expect(rows().length).toBeLessThan(page);
        expectInPlace(order);
        await vi.waitFor(() => expect(view.observed()).toBe(1));
        act(() => view.bringIntoView());
        const next = Math.min(2 * shown, count);
        await vi.waitFor(() => {
          scroll.scrollTo(endOf(next));
          expect(numbers().at(-1)).toBe(order[next - 1]);
        });
        expectInPlace(order);
      }
      // The whole list is read: nothing more is watched for.
      expect(view.observed()).toBe(0);
      // Back at the top, the first rows are drawn again.
      scroll.scrollTo(0);
      expect(numbers()).toEqual(order.slice(0, rows().length));

      scroll.scrollTo(endOf(count));
      const removed = rows().find((row) => row.getAttribute("aria-rowindex") === String(count - 8));
      await userEvent.click(removed!.querySelector("button[aria-label='Eliminar']")!);
      await userEvent.click(
        within(screen.getByRole("dialog")).getByRole("button", { name: "Eliminar" }),
      );
      const kept = order.filter((_, index) => index !== count - 10);
      await vi.waitFor(() => expect(numbers().at(-1)).toBe(kept.at(-1)));
      expect(numbers()).toEqual(kept.slice(kept.length - rows().length));
      expectInPlace(kept);
      // The row that took the removed one's place has the focus.
      await vi.waitFor(() =>
        expect(document.activeElement?.closest("tr")).toHaveAttribute(
          "aria-rowindex",
          String(count - 8),
        ),
      );
      expect(deleteStatements(app)).toHaveLength(1);
    } finally {
      scroll.remove();
      view.remove();
    }
  });

  it("keeps the row holding the focus drawn while the window scrolls away from it", async () => {
    const scroll = installWindowScroll();
    try {
      let order: string[] = [];
      showScreen((a) => (order = arrangeMany(a, DOCUMENTS_PAGE_SIZE)));
      await screen.findByRole("table");
      const edit = within(rows()[1] as HTMLElement).getByRole("button", { name: "Editar" });
      act(() => edit.focus());
      scroll.scrollTo(endOf(DOCUMENTS_PAGE_SIZE));
      expect(edit).toHaveFocus();
      // With its neighbours, for Tab and Shift+Tab; the rows between them and the window are not drawn.
      expect(numbers().slice(0, 3)).toEqual(order.slice(0, 3));
      expect(numbers().at(-1)).toBe(order.at(-1));
      expect(numbers()).not.toContain(order[3]);
      expectInPlace(order);
      // Once the focus leaves the list, the row is no longer needed.
      act(() => screen.getByRole("button", { name: "Nueva factura" }).focus());
      scroll.scrollTo(endOf(DOCUMENTS_PAGE_SIZE) - 1);
      expect(numbers()).not.toContain(order[0]);
      expect(numbers()).not.toContain(order[1]);
    } finally {
      scroll.remove();
    }
  });
});

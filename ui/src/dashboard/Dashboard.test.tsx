import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { i18n, switchLanguage } from "../i18n";
import type { Section } from "../components/navigation";
import { installAppHost, type AppHost } from "../testing/appHost";
import { removeFakeHost, type CommandHandler } from "../testing/fakeHost";
import { Dashboard } from "./Dashboard";

// Whole screens over a real SQLite database: allow for a busy machine.
vi.setConfig({ testTimeout: 20000 });

afterEach(async () => {
  removeFakeHost();
  await switchLanguage("es");
});

async function showDashboard(
  arrange: (app: AppHost) => void = () => undefined,
  overrides: Record<string, CommandHandler> = {},
) {
  const app = installAppHost(overrides);
  arrange(app);
  const onNavigate = vi.fn<(section: Section) => void>();
  render(<Dashboard onNavigate={onNavigate} />);
  const loading = i18n.t("common.loading");
  expect(screen.getByText(loading)).toBeVisible();
  await vi.waitFor(() => expect(screen.queryByText(loading)).toBeNull());
  return { app, onNavigate };
}

const counter = (label: string) =>
  screen.getByRole("button", { name: new RegExp(`^${label}`) }).textContent?.replace(label, "");

describe("counters", () => {
  it("counts clients, quotes, invoices, and only documents stored exactly as draft", async () => {
    const { app } = await showDashboard((a) => {
      a.addClient("Ana");
      a.addClient("Luis");
      a.addDocument({ number: "F-1", status: "draft" });
      a.addDocument({ number: "F-2", status: "Draft" });
      a.addDocument({ number: "F-3", status: "" });
      a.addDocument({ number: "P-1", type: "quote", status: "sent" });
      a.addDocument({ number: "P-2", type: "quote", status: "draft" });
    });
    expect(counter("Clientes")).toBe("2");
    expect(counter("Presupuestos")).toBe("2");
    expect(counter("Facturas")).toBe("3");
    expect(counter("Borradores")).toBe("2");
    // The database counts, sums and limits; no statement reads every document.
    const documentReads = app.sql.statements.filter((s) => s.includes("FROM documents"));
    expect(documentReads.every((s) => /COUNT\(|SUM\(|LIMIT/.test(s))).toBe(true);
  });

  it("leads every card to its section", async () => {
    const { onNavigate } = await showDashboard();
    for (const label of ["Clientes", "Presupuestos", "Facturas", "Borradores"])
      await userEvent.click(screen.getByRole("button", { name: new RegExp(`^${label}`) }));
    expect(onNavigate.mock.calls.map(([section]) => section)).toEqual([
      "clients",
      "documents",
      "documents",
      "documents",
    ]);
  });
});

describe("recent documents", () => {
  it("shows the five latest, the later created first among equal dates", async () => {
    const { onNavigate } = await showDashboard((a) => {
      const ana = a.addClient("Ana");
      a.addDocument({ number: "F-1", issue_date: "2025-01-01" });
      a.addDocument({ number: "F-2", issue_date: "2025-03-05", total: 1234.5, client_id: ana });
      a.addDocument({ number: "F-3", issue_date: "2025-03-05" });
      a.addDocument({ number: "P-1", type: "quote", issue_date: "2025-02-01" });
      a.addDocument({ number: "F-4", issue_date: "2025-04-01" });
      a.addDocument({ number: "F-5", issue_date: "2024-12-31" });
    });
    const list = screen.getByRole("list");
    const rows = within(list).getAllByRole("button");
    expect(rows.map((row) => row.textContent)).toEqual([
      "F-4 · Factura— · 01 abr 20250,00 €",
      "F-3 · Factura— · 05 mar 20250,00 €",
      "F-2 · FacturaAna · 05 mar 20251234,50 €",
      "P-1 · Presupuesto— · 01 feb 20250,00 €",
      "F-1 · Factura— · 01 ene 20250,00 €",
    ]);
    await userEvent.click(rows[2]);
    await userEvent.click(screen.getByRole("button", { name: "Ver todos" }));
    expect(onNavigate.mock.calls).toEqual([["documents"], ["documents"]]);
  });

  it("formats in the interface language", async () => {
    await act(() => switchLanguage("en"));
    await showDashboard((a) => a.addDocument({ number: "F-1", total: 1234.5 }));
    expect(within(screen.getByRole("list")).getByRole("button").textContent).toBe(
      "F-1 · Invoice— · Mar 05, 20251,234.50 €",
    );
  });

  it("offers new documents through the documents list when there are none", async () => {
    const { onNavigate } = await showDashboard();
    expect(
      screen.getByText("Aún no hay documentos. Crea el primero desde Documentos."),
    ).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Nuevo presupuesto" }));
    await userEvent.click(screen.getByRole("button", { name: "Nueva factura" }));
    expect(onNavigate.mock.calls).toEqual([["documents"], ["documents"]]);
  });
});

describe("greeting and setup hint", () => {
  it("greets the company by its trimmed name and hides the hint", async () => {
    await showDashboard((a) => a.setSettings({ company_name: "  Estudio Sur  " }));
    expect(screen.getByText("Hola, Estudio Sur")).toBeVisible();
    expect(screen.queryByText(/Completa los datos/)).toBeNull();
  });

  it("treats a name of spaces as none: subtitle and a hint that leads to the settings", async () => {
    const { onNavigate } = await showDashboard((a) => a.setSettings({ company_name: "   " }));
    expect(
      screen.getByText("Tu espacio de trabajo local. Los datos permanecen en este dispositivo."),
    ).toBeVisible();
    expect(screen.getByText(/Completa los datos de tu empresa en/)).toBeVisible();
    await userEvent.click(screen.getByRole("button", { name: "Configuración" }));
    expect(onNavigate).toHaveBeenCalledWith("settings");
  });

  it("shows a failure above zeros, the empty list and the hint", async () => {
    await showDashboard(
      (a) => {
        a.addClient("Ana");
        a.addDocument({ number: "F-1" });
        a.setSettings({ company_name: "Estudio Sur" });
      },
      {
        get_company_settings: () => {
          throw new Error("open db: locked");
        },
      },
    );
    expect(screen.getByRole("alert")).toHaveTextContent("open db: locked");
    expect(counter("Clientes")).toBe("0");
    expect(counter("Facturas")).toBe("0");
    expect(
      screen.getByText("Aún no hay documentos. Crea el primero desde Documentos."),
    ).toBeVisible();
    expect(screen.getByText(/Completa los datos de tu empresa en/)).toBeVisible();
  });
});

describe("first steps", () => {
  const card = (name = "Primeros pasos") => screen.queryByRole("region", { name });
  const steps = (name?: string) =>
    within(card(name)!)
      .getAllByRole("button")
      .map((step) => step.textContent);

  it.each([
    ["nothing is set", { company_name: "" }],
    ["only the name is set", { company_name: "Estudio Sur" }],
    ["only the tax id is set", { tax_id_value: "B12345674" }],
  ])("shows the steps in order while %s, each leading to its screen", async (_case, settings) => {
    const { onNavigate } = await showDashboard((a) => a.setSettings(settings));
    expect(steps()).toEqual([
      "1. Indica el nombre y el NIF de tu empresa — pendiente",
      "2. Añade tu primer cliente — pendiente",
      "3. Crea tu primera factura — pendiente",
    ]);
    for (const step of within(card()!).getAllByRole("button")) await userEvent.click(step);
    expect(onNavigate.mock.calls.map(([section]) => section)).toEqual([
      "settings",
      "clients",
      "documents",
    ]);
  });

  it("ticks the client and the invoice once there are some; a quote is no invoice", async () => {
    await showDashboard((a) => {
      a.addClient("Ana");
      a.addDocument({ number: "P-1", type: "quote" });
    });
    expect(steps()).toEqual([
      "1. Indica el nombre y el NIF de tu empresa — pendiente",
      "2. Añade tu primer cliente — hecho",
      "3. Crea tu primera factura — pendiente",
    ]);
  });

  it("is gone once the company's name and tax id are set, and speaks the interface language", async () => {
    await showDashboard((a) => a.setSettings({ company_name: "Sur", tax_id_value: " B1 " }));
    expect(card()).toBeNull();
    cleanup();
    removeFakeHost();
    await switchLanguage("en");
    await showDashboard((a) => a.addDocument({ number: "F-1" }));
    expect(steps("First steps")).toEqual([
      "1. Enter your company's name and tax ID — to do",
      "2. Add your first client — to do",
      "3. Create your first invoice — done",
    ]);
  });
});

describe("receivables", () => {
  it("sums sent, overdue and this year's paid invoices per symbol and opens the matching list", async () => {
    const now = new Date();
    const year = now.getFullYear();
    const { app, onNavigate } = await showDashboard((a) => {
      a.addDocument({ number: "F-1", status: "sent", total: 100 });
      a.addDocument({ number: "F-2", status: "sent", total: 50.5, currency_symbol: "$" });
      a.addDocument({ number: "F-3", status: "paid", total: 20 });
      a.addDocument({ number: "P-1", type: "quote", status: "sent", total: 999 });
      a.sql.db.exec(`UPDATE documents SET due_date = '2000-01-01' WHERE number = 'F-1';
        UPDATE documents SET paid_date = '${year}-01-02' WHERE number = 'F-3'`);
    });
    const figure = (label: string) =>
      screen.getByRole("button", { name: new RegExp(`^${label}`) }).textContent?.replace(label, "");
    expect(figure("Pendiente de cobro")).toBe("50,50 $100,00 €");
    expect(figure("Vencidas")).toBe("1100,00 €");
    expect(figure("Cobrado este año")).toBe("20,00 €");
    expect(app.sql.statements.filter((s) => /SUM\(|TOTAL\(owed\)/.test(s))).toHaveLength(2);

    for (const label of ["Pendiente de cobro", "Vencidas", "Cobrado este año"])
      await userEvent.click(screen.getByRole("button", { name: new RegExp(`^${label}`) }));
    const base = { text: "", type: "invoice", dates: "issue", from: "", to: "" };
    expect(onNavigate.mock.calls).toEqual([
      ["documents", { ...base, status: "sent" }],
      ["documents", { ...base, status: "overdue" }],
      [
        "documents",
        { ...base, status: "paid", dates: "paid", from: `${year}-01-01`, to: `${year}-12-31` },
      ],
    ]);
  });

  it("shows zero in the company's symbol without invoices", async () => {
    await showDashboard((a) => a.setSettings({ currency_symbol: "Kč" }));
    expect(screen.getByRole("button", { name: /^Pendiente de cobro/ }).textContent).toBe(
      "Pendiente de cobro0,00 Kč",
    );
  });
});

describe("records waiting to be sent", () => {
  // Three invoice records: the last `pending` of them wait after a failed send, the others are sent.
  function queueRecords(app: AppHost, pending: number) {
    const db = app.sql.db;
    for (let n = 1; n <= 3; n += 1) {
      const id = app.addDocument({ number: `F-${n}`, status: "sent" });
      db.prepare(
        `INSERT INTO invoice_records (document_id, kind, issuer_tax_id, number, issue_date, invoice_type,
           tax_total, grand_total, previous_hash, hash_input, hash, generated_at, snapshot)
         VALUES (?, 'alta', 'B12345674', ?, '10-03-2025', 'F1', '21.00', '121.00', '', '', ?,
                 '2025-03-10T12:00:00+01:00', '{}')`,
      ).run(id, `F-${n}`, `H${n}`);
      db.prepare(
        "INSERT INTO send_queue (record_id, state, late, last_error) VALUES (last_insert_rowid(), ?, ?, ?)",
      ).run(
        n <= 3 - pending ? "accepted" : "pending",
        n > 3 - pending ? 1 : 0,
        n > 3 - pending ? "No se pudo conectar con la Agencia Tributaria" : null,
      );
    }
  }

  it("counts them with the reason of the last failure until none waits", async () => {
    await showDashboard((app) => queueRecords(app, 2));
    const notice = await screen.findByRole("status");
    expect(notice).toHaveTextContent("Registros pendientes de envío: 2");
    expect(notice).toHaveTextContent("No se pudo conectar con la Agencia Tributaria");
    cleanup();
    removeFakeHost();
    await showDashboard((app) => queueRecords(app, 0));
    await act(async () => undefined);
    expect(screen.queryByText(/Registros pendientes de envío/)).toBeNull();
  });
});
